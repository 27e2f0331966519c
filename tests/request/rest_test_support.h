// A device root for JSON interface tests: the administrator signed in from
// machine A, calls with any method, body and credentials, and the parts of
// the answer a test compares.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "login_test_support.h"

namespace orvik::test {

inline const std::string kRestGuest = basic("guest:guest");
inline const std::string kRestWrongPassword = basic("admin:wrong");

// The answer of an error (and of any call without payload) as the client
// receives it.
inline std::string rest_error(int status, std::string_view message) {
  return R"({ "rspHeader": { "status": )" + std::to_string(status) +
         R"(, "rebootFlag": 0, "maxWaitTime": 0, "message": ")" + std::string(message) +
         R"(", "rspXlationId": "" } })";
}

inline std::string rest_success(int wait = 0, int reboot = 0) {
  return R"({ "rspHeader": { "status": 0, "rebootFlag": )" + std::to_string(reboot) +
         R"(, "maxWaitTime": )" + std::to_string(wait) +
         R"(, "message": "success", "rspXlationId": "" } })";
}

inline std::string rest_read(std::string_view payload) {
  return R"({ "rspHeader": { "status": 0, "rebootFlag": 0, "maxWaitTime": 0, "message": "success", )"
         R"("rspXlationId": "" }, "rspPayload": )" + std::string(payload) + " }";
}

class RestBox : public LoginBox {
 public:
  static constexpr long kNow = 1000;

  RestBox() {
    set("guest_enable", "1");
    signed_in(kClientA, kNow);
  }

  Response call(std::string_view method, std::string_view api, std::optional<std::string> body = std::nullopt,
                std::optional<std::string> authorization = kAdmin, const Client& client = kClientA) {
    return call_script(method, "/www/restapi/" + std::string(api), std::move(body), std::move(authorization),
                       client);
  }

  // The same with the whole script path as the web server names it.
  Response call_script(std::string_view method, std::string script, std::optional<std::string> body = std::nullopt,
                       std::optional<std::string> authorization = kAdmin, const Client& client = kClientA) {
    Request r{.method = std::string(method),
              .script = std::move(script),
              .env = {{"REMOTE_ADDR", client.address},
                      {"HTTP_AUTHORIZATION", authorization},
                      {"HTTP_USER_AGENT", kUserAgent},
                      {"CONTENT_TYPE", "application/json"}}};
    if (body) {
      r.body = *body;
      r.content_length = std::to_string(body->size());
    }
    return request(r);
  }

  template <typename Done>
  static bool wait_until(Done done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  bool ran(std::string_view part) const {
    for (const std::string& line : journal())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace orvik::test
