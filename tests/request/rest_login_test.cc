// Every API of the JSON interface refuses a request that did not pass the
// login gate with the administrator's credentials in this very request:
// no or wrong credentials, a guest, first-time setup (the gate does not
// run), another administrator's session, and paths dressed up to look like
// the pages the login lets through. Nothing is changed and no work starts.
#include <gtest/gtest.h>

#include <string>

#include "rest_test_support.h"

namespace orvik::test {
namespace {

// One operation of the JSON interface as the tests send it. The api is relative, because
// RestBox::call puts "/www/restapi/" in front of it.
struct ApiCall {
  const char* method;
  const char* api;
  const char* body;  // nullptr: none
};

// Every operation of both features.
constexpr ApiCall kEveryOperation[] = {
    {"GET", "mgmt/firmware/checkFW", nullptr},      {"PUT", "mgmt/firmware/checkFW", "{}"},
    {"GET", "mgmt/firmware/status", nullptr},       {"GET", "mgmt/firmware/downloadFW", nullptr},
    {"PUT", "mgmt/firmware/downloadFW", nullptr},   {"GET", "mgmt/firmware/upgradeFW", nullptr},
    {"PUT", "mgmt/firmware/upgradeFW", nullptr},    {"PUT", "mgmt/logout", nullptr},
    {"GET", "mgmt/userName", nullptr},              {"GET", "multilanguage/status", nullptr},
    {"PUT", "multilanguage/settings", R"({"name":"German"})"},
};

// One way a request can miss the login gate. It holds a label for failure messages and the
// Authorization header, where nullopt sends none. It also holds the machine the request comes from
// and a step that changes the device before the call.
struct Refusal {
  const char* name;
  std::optional<std::string> authorization;
  const Client* client;
  void (*prepare)(RestBox&);
};

// The prepare step for refusals that need nothing beyond the administrator session RestBox signs
// in from client A.
void nothing(RestBox&) {}

// Each refusal is crossed with each operation on a fresh box, so no call can see state left by
// another: 6 refusals times 11 operations gives 66 requests.
TEST(RestLogin, EveryApiRefusesARequestThatDidNotLogIn) {
  const Refusal refusals[] = {
      {"no credentials", std::nullopt, &kClientA, nothing},
      {"wrong password", kRestWrongPassword, &kClientA, nothing},
      {"guest", kRestGuest, &kClientA, nothing},
      {"first-time setup", kAdmin, &kClientA, [](RestBox& b) { b.set("hijack_process", "1"); }},
      {"another administrator's session", kAdmin, &kClientB, nothing},
      {"credentials not asked for yet", kAdmin, &kClientA,
       [](RestBox& b) { b.write_code("/tmp/AUTH_no_need_auth", 0); }},
  };
  for (const Refusal& refusal : refusals) {
    for (const ApiCall& call : kEveryOperation) {
      RestBox box;
      // The refusal's own change runs first. Then each firmware status file is preset to code 3,
      // and the checks after the call require all three still at 3.
      refusal.prepare(box);
      for (const char* file : {"/tmp/check_fw_status", "/tmp/download_fw_status", "/tmp/write_fw_status"})
        box.write_code(file, 3);
      // Counted after set-up, so only entries that the refused call itself adds can change the
      // size.
      const std::size_t journal_before = box.journal().size();
      // nullptr becomes nullopt, and call_script then sends neither a body nor a Content-Length.
      const std::optional<std::string> body = call.body ? std::optional<std::string>(call.body) : std::nullopt;
      Response r = box.call(call.method, call.api, body, refusal.authorization, *refusal.client);
      const std::string what = std::string(refusal.name) + ": " + call.method + " " + call.api;
      // A refusal still answers HTTP 200; the refusal is carried in the JSON header as status 3.
      EXPECT_EQ(r.status, 200) << what;
      EXPECT_EQ(r.body, rest_error(3, "No Permission!")) << what;
      // Every refusal must pass through the access check that prints this console line, whatever
      // the path or method.
      EXPECT_NE(box.console().find("Restful------------------user_level=0, apiAccessLevel=3"), std::string::npos)
          << what;
      for (const char* file : {"/tmp/check_fw_status", "/tmp/download_fw_status", "/tmp/write_fw_status"})
        EXPECT_EQ(box.code(file), 3) << what << " " << file;
      // None of the calls may leave a trace: the language stays English, the check time and the
      // logout time stay empty, and the journal does not grow.
      EXPECT_EQ(box.setting("GUI_Region"), "English") << what;
      EXPECT_EQ(box.setting("firmware_check_time"), "") << what;
      EXPECT_EQ(box.file("/tmp/AUTH_logout_time"), "") << what;
      EXPECT_EQ(box.journal().size(), journal_before) << what;
    }
  }
}

// Each script path is sent twice, each time on a fresh box. The first send has no Authorization
// header, and no path may yield a payload. The second uses the defaults, the administrator from
// client A, and only paths that reach mgmt/userName must give exactly the plain path's answer.
TEST(RestLogin, DressedUpPathsAreJudgedByTheCanonicalPath) {
  struct Case {
    const char* script;
    bool api;  // the canonical path names mgmt/userName
  } cases[] = {
      {"/www/restapi/mgmt/userName", true},
      {"/www/goodbye.html/../restapi/mgmt/userName", true},
      {"/www/multi_login.html/../restapi/mgmt/userName", true},
      {"/www/restapi/mgmt/../mgmt/userName", true},
      {"/www//restapi//mgmt//userName", true},
      {"/www/./restapi/./mgmt/userName", true},
      {"restapi/mgmt/userName", true},
      {"/www/log.htm/restapi/mgmt/userName", true},
      {"/www/restapi/mgmt/userName/goodbye.html", false},
      {"/www/restapi/mgmt/%2e%2e/mgmt/userName", false},
      {"/www/restapi/mgmt/userName%3fx=goodbye.html", false},
      {"/www/restapi/goodbye.html", false},
  };
  for (const Case& c : cases) {
    {
      RestBox box;
      // call_script is given nullopt for both body and authorization, so the request carries no
      // credentials at all.
      Response r = box.call_script("GET", c.script, std::nullopt, std::nullopt);
      EXPECT_EQ(r.body.find("rspPayload"), std::string::npos) << c.script;
      // Only a 200 answer is compared to the refusal, so a path the server turns away with another
      // status passes on the payload check alone.
      if (r.status == 200 && c.api) {
        EXPECT_EQ(r.body, rest_error(3, "No Permission!")) << c.script;
      }
    }
    {
      RestBox box;
      // The defaults send kAdmin from kClientA, the machine RestBox signed in at construction.
      Response r = box.call_script("GET", c.script);
      // Paths marked api must answer exactly like "/www/restapi/mgmt/userName". The others may
      // answer anything except a payload.
      if (c.api) {
        EXPECT_EQ(r.body, rest_read(R"({ "user": "admin" })")) << c.script;
      } else {
        EXPECT_EQ(r.body.find("rspPayload"), std::string::npos) << c.script;
      }
    }
  }
}

}  // namespace
}  // namespace orvik::test
