/*
 * Drives run_json_call with whole request paths, methods and login levels, and compares the answer
 * text byte for byte with the dispatcher's error format. It also checks the change_ran flag and
 * the console lines captured by the TextSandbox fixture. Paths that name no row, levels below a
 * row's own and methods without an operation must all be refused before any operation runs. The
 * last test shows that method names match in any case, and how a change that fails is reported.
 */
#include "rest/rest_dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_test_sandbox.h"
#include "rest/rest_table.h"

namespace orvik::rest {
namespace {

using RestDispatch = core::testing::TextSandbox;

// The exact text response_text gives for an error_header: no wait, no reboot, an empty id and no
// rspPayload. For example, status 3 with "No Permission!" yields the string the response tests
// check.
std::string error_text(int status, std::string_view message) {
  return R"({ "rspHeader": { "status": )" + std::to_string(status) +
         R"(, "rebootFlag": 0, "maxWaitTime": 0, "message": ")" + std::string(message) +
         R"(", "rspXlationId": "" } })";
}

// Lookups are exact: a different case, a trailing or doubled slash, a feature prefix of a row or
// an unknown feature all answer "Not found" silently. A 268-character path, an empty name after
// the restapi prefix or a path outside it also writes a console line.
TEST_F(RestDispatch, PathsThatNameNoApiAreNotFound) {
  struct Case {
    std::string path;
    std::string console;  // "" when nothing is written
  } cases[] = {
      {"/www/restapi/mgmt/" + std::string(250, 'x'), "Restful-cgi API path is too long!"},
      {"/www/restapi/", "Restful-cgi API path error!"},
      {"/www/rest/mgmt/userName", "Restful-cgi API path error!"},
      {"/www/restapi/mgmt", ""},
      {"/www/restapi/mgmt/", ""},
      {"/www/restapi/MGMT/userName", ""},
      {"/www/restapi/mgmt/username", ""},
      {"/www/restapi/mgmt/userName/", ""},
      {"/www/restapi/mgmt/firmware", ""},
      {"/www/restapi/mgmt//userName", ""},
      {"/www/restapi/multilanguage/userName", ""},
      {"/www/restapi/mgmt/firmware/status%3f", ""},
  };
  for (const Case& c : cases) {
    JsonOutcome got = run_json_call({c.path, "GET", kLoggedInLevel, nullptr});
    EXPECT_EQ(got.text, error_text(1, "Not found this API!")) << c.path;
    EXPECT_FALSE(got.change_ran);
    // Each case expects an empty console after earlier cases wrote lines, so take_console must
    // hand over and clear what was captured.
    std::vector<std::string> console = take_console();
    if (c.console.empty()) {
      EXPECT_TRUE(console.empty()) << c.path;
    } else {
      ASSERT_FALSE(console.empty()) << c.path;
      EXPECT_EQ(console.front(), c.console);
    }
  }
}

TEST_F(RestDispatch, EveryApiRefusesALevelBelowItsOwnBeforeAnyOperationRuns) {
  for (const RestFeature& feature : rest_features()) {
    for (const RestApi& api : feature.apis) {
      const std::string path = "/www/restapi/" + std::string(feature.name) + "/" + std::string(api.path);
      for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
        // One level below the row's own is refused for every method, including those the row has
        // no operation for, so the level check comes before the method check.
        JsonOutcome got = run_json_call({path, method, api.access_level - 1, nullptr});
        EXPECT_EQ(got.text, error_text(3, "No Permission!")) << path << " " << method;
        EXPECT_FALSE(got.change_ran);
      }
      std::vector<std::string> console = take_console();
      ASSERT_FALSE(console.empty());
      // The console text can be fixed because the next check requires every row to use
      // kLoggedInLevel (3), so the refused level is always 2.
      EXPECT_EQ(console.front(), "Restful------------------user_level=2, apiAccessLevel=3");
      EXPECT_EQ(api.access_level, kLoggedInLevel) << path;
    }
  }
}

// A method is refused when the row has no operation for it, whatever its case; PATCH, which no row
// can hold, gets the same answer.
TEST_F(RestDispatch, MethodsWithoutAnOperationAreRefused) {
  struct Case {
    const char* path;
    const char* method;
  } cases[] = {
      {"/www/restapi/mgmt/logout", "GET"},       {"/www/restapi/mgmt/logout", "get"},
      {"/www/restapi/mgmt/userName", "PUT"},     {"/www/restapi/mgmt/firmware/status", "Put"},
      {"/www/restapi/mgmt/firmware/checkFW", "POST"},
      {"/www/restapi/mgmt/firmware/upgradeFW", "DELETE"},
      {"/www/restapi/multilanguage/status", "PUT"},
      {"/www/restapi/multilanguage/settings", "GET"},
      {"/www/restapi/multilanguage/settings", "PATCH"},
  };
  for (const Case& c : cases) {
    JsonOutcome got = run_json_call({c.path, c.method, kLoggedInLevel, nullptr});
    EXPECT_EQ(got.text, error_text(1, "This API not support this method!")) << c.path << " " << c.method;
    EXPECT_FALSE(got.change_ran);
  }
}

TEST_F(RestDispatch, MixedCaseGetReadsAndAFailedChangeIsReported) {
  JsonOutcome read = run_json_call({"/www/restapi/mgmt/firmware/downloadFW", "Get", kLoggedInLevel, nullptr});
  // "Get" in mixed case still reaches get_download_progress, whose payload carries the code read
  // from the download progress file.
  EXPECT_NE(read.text.find(R"("rspPayload": { "status": 0 })"), std::string::npos) << read.text;

  // With no request object put_language fails. change_ran is still set, succeeded stays false and
  // the row's flag 0 is reported. Because the failed header carries no wait, the answer equals an
  // error answer with status 1 and "failed".
  JsonOutcome change = run_json_call({"/www/restapi/multilanguage/settings", "pUt", kLoggedInLevel, nullptr});
  EXPECT_TRUE(change.change_ran);
  EXPECT_FALSE(change.succeeded);
  EXPECT_EQ(change.action_flag, 0);
  EXPECT_EQ(change.text, error_text(1, "failed"));
}

}  // namespace
}  // namespace orvik::rest
