// A device root for login tests: a page behind the login, an ARP table with
// a few known clients, and readers for the login-state files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/tokens.h"
#include "harness/sandbox.h"

namespace orvik::test {

struct Client {
  const char* address;
  const char* mac;
  const char* device = "br0";  // the interface the ARP table names
};

// A and B are two machines on the LAN; A2 is machine A under a new address;
// C is a LAN machine that reaches the router over another interface.
inline constexpr Client kClientA{"192.168.1.2", "02:11:22:33:44:55"};
inline constexpr Client kClientB{"192.168.1.3", "02:11:22:33:44:66"};
inline constexpr Client kClientA2{"192.168.1.9", "02:11:22:33:44:55"};
inline constexpr Client kClientC{"192.168.1.4", "02:11:22:33:44:77", "ath0"};

inline constexpr const char* kUserAgent = "Mozilla/5.0 (X11; Linux x86_64)";
// Machine A's browser as the device list and marker file name it.
inline const std::string kDeviceA = "02_11_22_33_44_55Mozilla_5_0__X11__Linux_x86_64_";

inline constexpr std::string_view kChallengePage =
    "<html><head><meta http-equiv='Pragma' content='no-cache'><meta http-equiv='Cache-Control' "
    "content='no-cache'><title> 401 Authorization</title>\n<script language=\"javascript\" "
    "type=\"text/javascript\">\nfunction cancelevent()\n{\n\ttop/*can not "
    "remove*/.location.href='/unauth.cgi';\n}\n</script>\n</head><body "
    "onload=cancelevent()></body></html>";

inline std::string basic(std::string_view user_and_password) {
  return "Basic " + auth::base64_text(user_and_password);
}
inline const std::string kAdmin = basic("admin:password");

class LoginBox : public Sandbox {
 public:
  explicit LoginBox(const std::vector<Client>& more_clients = {}) {
    write("/www/a.htm", "PAGE");
    std::string arp =
        "IP address       HW type     Flags       HW address            Mask     Device\n";
    std::vector<Client> clients{kClientA, kClientB, kClientA2, kClientC};
    clients.insert(clients.end(), more_clients.begin(), more_clients.end());
    for (const Client& c : clients)
      arp += std::string(c.address) + "      0x1         0x2         " + c.mac + "     *        " +
             c.device + "\n";
    write("/proc/net/arp", arp);
  }

  Response get(const Client& client, std::optional<std::string> authorization,
               const char* page = "/www/a.htm", const char* agent = kUserAgent) {
    return request({.script = page,
                    .env = {{"REMOTE_ADDR", client.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", agent}}});
  }

  // The client holds the administrator session, stamped at `now`.
  void signed_in(const Client& client, long now) {
    set_uptime(now);
    write_code("/tmp/AUTH_no_need_auth", 1);
    Response r = get(client, kAdmin);
    EXPECT_EQ(r.body, "PAGE") << "signing in failed";
  }

  std::string file(std::string_view path) const { return read(path).value_or(""); }

  int code(std::string_view path) const {
    std::string bytes = file(path);
    int value = 0;
    if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
  void write_code(std::string_view path, int value) {
    write(path, std::string(reinterpret_cast<const char*>(&value), sizeof value));
  }

  bool syslog_has(std::string_view text) const {
    return file("/var/log/messages").find(text) != std::string::npos;
  }
};

}  // namespace orvik::test
