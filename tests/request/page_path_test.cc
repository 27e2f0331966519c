// One canonical page path decides everything: a page that needs a login is
// never served because an exempt or open page name stands somewhere else in
// the path. Run through the binary and through the development web server,
// which passes a path such as "/currentsetting.htm/../FW_log.htm" as it came.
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
#include <vector>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

constexpr const char* kSecret = "PROTECTED-PAGE-BODY";

// Names a browser may reach without a login: rows with no login at all and
// the pages the login gate lets through.
const std::vector<std::string> kOpenNames = {
    "currentsetting.htm",    "debuginfo.htm",          "ndlanguage.json",
    "list_extender_device.htm", "change_domain2.htm",  "collection_details.html",
    "simple_tnc_details.html", "x.aspx",               "x.xml",
    "form.css",              "x.gif",                  "x.js",
    "unauth.cgi",            "passwordrecovered.cgi",  "recover.cgi",
    "multi_login.html",      "goodbye.html",           "continue.htm",
    "multi_guestlogin.html", "log4.htm",               "log.htm",
};

// Pages behind the login, each holding the secret.
const std::vector<std::string> kProtected = {"FW_log.htm", "notes.txt"};

// Every way of putting an open name beside a protected page: O is the open
// name, P the protected page (each as a path under /www).
const std::vector<std::string> kShapes = {
    "/www/O/../P",  "/www/O/./../P", "/www/O//../P", "/www/./O/../P", "/www/O/%2e%2e/P",
    "/www/P?O",     "/www/P?/O",     "/www/P/?O",    "/www/./P?O",    "/www//P?O",
    "/www/P%3fO",   "/www/P%3FO",    "/www/O/..//P", "/www/O/../../www/P", "/www/O/P",
    "/www/O%2f..%2fP",
};

std::string shape_path(std::string shape, const std::string& open, const std::string& page) {
  for (auto at = shape.find('O'); at != std::string::npos; at = shape.find('O'))
    shape.replace(at, 1, "\x01");
  for (auto at = shape.find('P'); at != std::string::npos; at = shape.find('P'))
    shape.replace(at, 1, page);
  for (auto at = shape.find('\x01'); at != std::string::npos; at = shape.find('\x01'))
    shape.replace(at, 1, open);
  return shape;
}

void seed_pages(Sandbox& box) {
  for (const auto& page : kProtected) box.write("/www/" + page, kSecret);
  for (const auto& open : kOpenNames) box.write("/www/" + open, "open page");
}

TEST(CanonicalPath, OpenNamesNeverLendTheirRuleToAProtectedPage) {
  Sandbox box;
  seed_pages(box);
  // The plain page is protected, the open page is open: the fixture is sound.
  EXPECT_EQ(box.request({.script = "/www/FW_log.htm"}).status, 401);
  EXPECT_EQ(box.request({.script = "/www/goodbye.html"}).status, 200);

  for (const auto& shape : kShapes) {
    for (const auto& open : kOpenNames) {
      for (const auto& page : kProtected) {
        std::string path = shape_path(shape, open, page);
        Response r = box.request({.script = path});
        SCOPED_TRACE(path);
        EXPECT_TRUE(r.status == 401 || r.status == 404) << r.status_line;
        EXPECT_EQ(r.body.find(kSecret), std::string::npos);
      }
    }
  }
  // Below a page, an open name is that open page's own request (answered by
  // its row or 404), never the page above it.
  for (const auto& open : kOpenNames) {
    std::string path = "/www/FW_log.htm/" + open;
    Response r = box.request({.script = path});
    SCOPED_TRACE(path);
    EXPECT_NE(r.status, 200);
    EXPECT_EQ(r.body.find(kSecret), std::string::npos);
  }
}

TEST(CanonicalPath, FormRowsBehindTheLoginStayBehindIt) {
  Sandbox box;
  const std::string before = box.setting("lan_ipaddr");
  const char* paths[] = {
      "/www/apply.cgi?goodbye.html",  "/www/goodbye.html/../apply.cgi", "/www/recover.cgi/../apply.cgi",
      "/www/apply.cgi?/multi_login.html", "/www/./func.cgi?log.htm",     "/www//apply.cgi",
  };
  for (const char* path : paths) {
    Response r = box.request({.method = "POST",
                              .script = path,
                              .query = "/FW_log.htm",
                              .body = "submit_flag=logs_clear&lan_ipaddr=10.9.9.9"});
    SCOPED_TRACE(path);
    EXPECT_EQ(r.status, 401) << r.status_line;
  }
  EXPECT_EQ(box.setting("lan_ipaddr"), before);
}

TEST(CanonicalPath, PathsLeavingTheWebRootAre404) {
  Sandbox box;
  box.write("/etc/secret.htm", kSecret);
  for (const char* path : {"/www/../etc/secret.htm", "/www/../../etc/secret.htm", "../etc/secret.htm",
                           "/shares/../etc/secret.htm", "/www/x/../../../etc/secret.htm"}) {
    Response r = box.request({.script = path});
    SCOPED_TRACE(path);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body.find(kSecret), std::string::npos);
  }
}

// The development web server started on a free loopback port, stopped when
// the test ends.
class DevServer {
 public:
  explicit DevServer(const std::string& root) {
    log_ = root + "/httpd.log";
    pid_ = fork();
    if (pid_ == 0) {
      std::FILE* err = std::freopen(log_.c_str(), "w", stderr);
      (void)err;
      std::string cgi = bin_path("orvik-cgi");
      std::string server = source_path("device/httpd/server.py");
      execl("/usr/bin/python3", "python3", server.c_str(), "--root", root.c_str(), "--port", "0", "--cgi",
            cgi.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream f(log_);
      std::stringstream ss;
      ss << f.rdbuf();
      std::string text = ss.str();
      auto at = text.find("http://127.0.0.1:");
      if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 17);
    }
  }
  ~DevServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

  // Sends the request line as given (no normalising) and returns the answer.
  std::string get(const std::string& target) const {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string req = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
      if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(n));
      }
    }
    close(fd);
    return answer;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string log_;
};

TEST(CanonicalPath, ThroughTheDevelopmentWebServer) {
  Sandbox box;
  seed_pages(box);
  DevServer server(box.root());
  ASSERT_NE(server.port(), 0) << "the development web server did not start";
  ASSERT_NE(server.get("/goodbye.html").find(" 200 "), std::string::npos);
  ASSERT_NE(server.get("/FW_log.htm").find(" 401 "), std::string::npos);

  const char* targets[] = {
      "/currentsetting.htm/../FW_log.htm", "/currentsetting.htm/%2e%2e/FW_log.htm",
      "/FW_log.htm%3Fgoodbye.html",        "/FW_log.htm%3fcurrentsetting.htm",
      "/goodbye.html/./../FW_log.htm",     "//FW_log.htm?goodbye.html",
      "/log.htm/%2E%2E/BAS_basic.htm",     "/form.css/..%2FFW_log.htm",
      "/unauth.cgi/../notes.txt",          "/x.gif%2f..%2fFW_log.htm",
  };
  for (const char* target : targets) {
    std::string answer = server.get(target);
    SCOPED_TRACE(target);
    std::string line = answer.substr(0, answer.find('\r'));
    EXPECT_TRUE(line.find(" 401 ") != std::string::npos || line.find(" 404 ") != std::string::npos) << line;
    EXPECT_EQ(answer.find(kSecret), std::string::npos);
  }
}

}  // namespace
}  // namespace orvik::test
