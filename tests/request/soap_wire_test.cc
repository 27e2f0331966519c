// A SOAP client that speaks only the wire format: raw HTTP with the
// SOAPAction header through the development web server, posing as the phone
// on the LAN. It walks a login, a configuration transaction, a lock-out and
// its expiry with the device clock moved.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

constexpr const char* kAgent = "TarvoneApp/3.1 (Android 13)";

// The development web server on a free loopback port, passing REMOTE_ADDR
// 192.168.1.2 (the LAN phone of the root's ARP table); stopped at the end.
class WebServer {
 public:
  explicit WebServer(const std::string& root) {
    const std::string log = root + "/httpd.log";
    pid_ = fork();
    if (pid_ == 0) {
      std::FILE* err = std::freopen(log.c_str(), "w", stderr);
      (void)err;
      std::string cgi = bin_path("orvik-cgi");
      std::string server = source_path("device/httpd/server.py");
      execl("/usr/bin/python3", "python3", server.c_str(), "--root", root.c_str(), "--port", "0",
            "--cgi", cgi.c_str(), "--client-addr", "192.168.1.2", static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream f(log);
      std::stringstream ss;
      ss << f.rdbuf();
      auto at = ss.str().find("http://127.0.0.1:");
      if (at != std::string::npos) port_ = std::atoi(ss.str().c_str() + at + 17);
    }
  }
  ~WebServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

struct Answer {
  std::string raw;
  std::string code() const {
    auto at = raw.find("<ResponseCode>");
    return at == std::string::npos ? "" : raw.substr(at + 14, 3);
  }
  std::string cookie() const {
    auto at = raw.find("\r\nSet-Cookie: jwt_local=");
    if (at == std::string::npos) return "";
    at += 24;
    return raw.substr(at, raw.find("\r\n", at) - at);
  }
};

class WireClient {
 public:
  explicit WireClient(int port) : port_(port) {}

  Answer call(const std::string& service, const std::string& action, const std::string& inputs) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
        "<soap:Body>\r\n<M1:" + action + " xmlns:M1=\"urn:TARVONE-ROUTER:service:" + service +
        ":1\">\r\n" + inputs + "\r\n</M1:" + action + ">\r\n</soap:Body>\r\n</soap:Envelope>\r\n";
    std::string request = "POST /soap/server_sa/ HTTP/1.1\r\nHost: 192.168.1.1\r\n"
                          "SOAPAction: \"urn:TARVONE-ROUTER:service:" + service + ":1#" + action +
                          "\"\r\nUser-Agent: " + kAgent + "\r\nContent-Type: text/xml; charset=utf-8\r\n"
                          "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!cookie_.empty()) request += "Cookie: jwt_local=" + cookie_ + "\r\n";
    request += "\r\n" + body;
    Answer a{exchange(request)};
    if (!a.cookie().empty()) cookie_ = a.cookie();
    return a;
  }
  Answer login(const std::string& password) {
    return call("DeviceConfig", "SOAPLogin",
                "<Username>admin</Username>\r\n<Password>" + password + "</Password>");
  }

 private:
  std::string exchange(const std::string& request) const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buf[4096];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
  }

  int port_;
  std::string cookie_;
};

TEST(SoapWire, LoginTransactionLockOutAndExpiry) {
  Sandbox box;
  box.set("extender_mode", "0");
  box.set_uptime(5000);
  WebServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  WireClient app(server.port());

  // Without a session the app is refused; it logs in and gets its cookie.
  Answer a = app.call("DeviceConfig", "ConfigurationStarted", "");
  ASSERT_TRUE(a.raw.starts_with("HTTP/1.0 200 OK\r\n")) << a.raw;
  EXPECT_EQ(a.code(), "401");
  a = app.login("password");
  EXPECT_EQ(a.code(), "000");
  ASSERT_FALSE(a.cookie().empty()) << a.raw;

  // A transaction: opened, a restart marked as a setter would, finished.
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
  EXPECT_EQ(box.setting("soap_config_state"), "1");
  box.write("/tmp/soap_action_1", "1\n");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>")
                .code(),
            "000");
  EXPECT_EQ(box.setting("soap_config_state"), "0");
  bool restarted = false;
  for (const std::string& line : box.journal())
    restarted |= line == "detached\t/etc/init.d/wan-svc restart >/dev/console";
  EXPECT_TRUE(restarted);
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", "").code(), "501");

  // Five wrong passwords lock the app out, the right one too, until the
  // clock has moved past the lock.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(app.login("guess" + std::to_string(i)).code(), "401");
  EXPECT_EQ(app.login("password").code(), "401");
  box.set_uptime(5000 + 31);
  a = app.login("password");
  EXPECT_EQ(a.code(), "000");
  EXPECT_FALSE(a.cookie().empty());
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");

  // Idle more than five minutes: the session is gone.
  box.set_uptime(5031 + 301);
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "401");
}

// The app's detection runs while it waits for the answer and names what it
// found. The sandbox has no WAN network: with the cable in nothing answers
// (a fixed address is all that is left), without it the link is down. Only
// an open transaction lets the detection touch the WAN at all.
TEST(SoapWire, SmartWizardDetectionNamesTheConnectionTypeInsideATransaction) {
  Sandbox box;
  box.set("extender_mode", "0");
  box.set_uptime(5000);
  WebServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  WireClient app(server.port());
  ASSERT_EQ(app.login("password").code(), "000");

  auto connection_type = [](const Answer& a) {
    const std::string open = "    <NewConnectionType>", close = "</NewConnectionType>\r\n";
    auto at = a.raw.find(open);
    if (at == std::string::npos) return std::string("(none)");
    at += open.size();
    auto end = a.raw.find(close, at);
    return end == std::string::npos ? std::string("(unterminated)") : a.raw.substr(at, end - at);
  };

  Answer a = app.call("WANIPConnection", "SetSmartWizardDetection", "");
  EXPECT_EQ(a.code(), "501");
  EXPECT_EQ(connection_type(a), "(none)");
  for (const std::string& line : box.journal()) {
    EXPECT_EQ(line.find("wan-svc"), std::string::npos) << line;
    EXPECT_EQ(line.find("brwan"), std::string::npos) << line;
  }

  struct Case {
    const char* port_status;  // nullptr: the file is missing
    const char* type;
  };
  for (const Case c : {Case{"1\n", "Static"}, Case{"0\n", "Down"}, Case{nullptr, "Down"}}) {
    SCOPED_TRACE(c.port_status ? c.port_status : "no port status");
    if (c.port_status)
      box.write("/tmp/port_status", c.port_status);
    else
      box.remove("/tmp/port_status");
    ASSERT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
    a = app.call("WANIPConnection", "SetSmartWizardDetection", "");
    ASSERT_TRUE(a.raw.starts_with("HTTP/1.0 200 OK\r\n")) << a.raw;
    EXPECT_EQ(a.code(), "000");
    EXPECT_EQ(connection_type(a), c.type) << a.raw;
    EXPECT_NE(a.raw.find("<m:SetSmartWizardDetectionResponse "
                         "xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">"),
              std::string::npos)
        << a.raw;
    const std::string finished = "<NewStatus>ChangesApplied</NewStatus>";
    EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", finished).code(), "000");
  }
}

}  // namespace
}  // namespace orvik::test

namespace orvik::test {
namespace {

// DeviceConfig over the wire: a setter inside a transaction and the getter
// that reads it back, the backup the app saves, and its restore.
TEST(SoapWire, DeviceConfigTimeZoneAndBackup) {
  Sandbox box;
  box.set("extender_mode", "0");
  box.set_uptime(5000);
  WebServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  WireClient app(server.port());
  ASSERT_EQ(app.login("password").code(), "000");

  EXPECT_EQ(app.call("DeviceConfig", "SetTimeZone", "<NewTimeZone>+8</NewTimeZone><NewDaylightSaving>0</NewDaylightSaving>")
                .code(),
            "501");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
  EXPECT_EQ(app.call("DeviceConfig", "SetTimeZone", "<NewTimeZone>+8</NewTimeZone><NewDaylightSaving>0</NewDaylightSaving>")
                .code(),
            "000");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>").code(), "000");
  Answer a = app.call("DeviceConfig", "GetTimeZoneInfo", "");
  EXPECT_NE(a.raw.find("    <NewTimeZone>+8</NewTimeZone>\r\n"), std::string::npos) << a.raw;

  a = app.call("DeviceConfig", "GetConfigInfo", "");
  ASSERT_EQ(a.code(), "000") << a.raw.substr(0, 400);
  const auto start = a.raw.find("<NewConfigFile>") + 15;
  const std::string backup = a.raw.substr(start, a.raw.find("</NewConfigFile>") - start);
  box.set("time_zone", "GMT+1");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
  EXPECT_EQ(app.call("DeviceConfig", "SetConfiguration", "<NewConfigFile>" + backup + "</NewConfigFile>").code(), "000");
  EXPECT_EQ(box.setting("time_zone"), "GMT-8");
}

TEST(SoapWire, LanAddressAndTimeServers) {
  Sandbox box;
  box.set("extender_mode", "0");
  box.set("lan_ipaddr", "192.168.1.1");
  box.set("ntpserver1", "time.example.net");
  WebServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  WireClient app(server.port());
  ASSERT_EQ(app.login("password").code(), "000");

  EXPECT_EQ(app.call("LANConfigSecurity", "SetConfigLANIP", "<NewLANIP>10.0.0.1</NewLANIP>").code(), "501");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
  EXPECT_EQ(app.call("LANConfigSecurity", "SetConfigLANIP", "<NewLANIP>10.0.0.256</NewLANIP>").code(), "702");
  EXPECT_EQ(app.call("LANConfigSecurity", "SetConfigLANIP", "<NewLANIP>10.0.0.1</NewLANIP>").code(), "000");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>").code(), "000");
  EXPECT_EQ(box.setting("lan_ipaddr"), "10.0.0.1");
  Answer a = app.call("LANConfigSecurity", "GetInfo", "");
  EXPECT_NE(a.raw.find("    <NewLANIP>10.0.0.1</NewLANIP>\r\n"), std::string::npos) << a.raw;
  a = app.call("Time", "GetInfo", "");
  EXPECT_NE(a.raw.find("    <NewNTPServer4>time.example.net</NewNTPServer4>\r\n"), std::string::npos) << a.raw;
}

TEST(SoapWire, WirelessChannelSetAndRead) {
  Sandbox box;
  box.set("extender_mode", "0");
  box.set("wla_hidden_channel", "36");
  box.set_uptime(5000);
  WebServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  WireClient app(server.port());
  ASSERT_EQ(app.login("password").code(), "000");

  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationStarted", "").code(), "000");
  EXPECT_EQ(app.call("WLANConfiguration", "Set5GChannel", "<New5GChannel>auto</New5GChannel>").code(), "000");
  EXPECT_EQ(app.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>").code(), "000");
  Answer a = app.call("WLANConfiguration", "Get5GChannelInfo", "");
  EXPECT_NE(a.raw.find("<m:Get5GChannelInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WLANConfiguration:1\">"
                       "    <New5GChannel>AUTO</New5GChannel>\r\n</m:Get5GChannelInfoResponse>\r\n"
                       "<ResponseCode>000</ResponseCode>"),
            std::string::npos)
      << a.raw;
  EXPECT_EQ(box.setting("wla_channel"), "0");
}

}  // namespace
}  // namespace orvik::test
