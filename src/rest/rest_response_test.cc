/*
 * Checks the header rules for wait, texts and cutting, the exact text of an answer with and
 * without a payload, and saturating_int, which the firmware summary uses for lastChecked.
 */
#include "rest/rest_response.h"

#include <gtest/gtest.h>

#include <string>

#include "rest/rest_apis.h"

namespace orvik::rest {
namespace {

// A wait of 60 survives only with status 0. With status 1 the header takes the failure texts "bad"
// and "id-bad" and a wait of 0.
TEST(RspHeader, WaitAndTextsOfSuccessOnlyWhenTheStatusIsZero) {
  RspHeader ok;
  set_rsp_header(ok, kRspSuccess, 60, 1);
  EXPECT_EQ(ok.max_wait_time, 60);
  EXPECT_EQ(ok.reboot_flag, 1);
  EXPECT_EQ(ok.message, "success");

  RspHeader failed;
  set_rsp_header(failed, kRspFailure, 60, "ok", "id-ok", "bad", "id-bad", 0);
  EXPECT_EQ(failed.max_wait_time, 0);
  EXPECT_EQ(failed.message, "bad");
  EXPECT_EQ(failed.xlation_id, "id-bad");

  RspHeader cut;
  // 300 and 200 characters are cut to 255 and 127.
  set_rsp_header(cut, kRspSuccess, 0, std::string(300, 'm'), std::string(200, 'i'), "", "", 0);
  EXPECT_EQ(cut.message.size(), kMessageMax);
  EXPECT_EQ(cut.xlation_id.size(), kXlationIdMax);
}

// The expected strings pin json-c's default spaced format and the member order status, rebootFlag,
// maxWaitTime, message, rspXlationId.
TEST(ResponseText, HeaderMembersInOrderAndThePayloadOnlyWhenGiven) {
  EXPECT_EQ(response_text(error_header(kRspNoPermission, "No Permission!"), nullptr),
            R"({ "rspHeader": { "status": 3, "rebootFlag": 0, "maxWaitTime": 0, )"
            R"("message": "No Permission!", "rspXlationId": "" } })");

  RspHeader header;
  set_rsp_header(header, kRspSuccess, 0);
  JsonPtr payload(json_object_new_object());
  json_object_object_add(payload.get(), "user", json_object_new_string("admin"));
  EXPECT_EQ(response_text(header, payload.get()),
            R"({ "rspHeader": { "status": 0, "rebootFlag": 0, "maxWaitTime": 0, )"
            R"("message": "success", "rspXlationId": "" }, "rspPayload": { "user": "admin" } })");
}

// For example, "  42abc" reads 42, "1 2" stops at the blank with 1, "-" and "abc" give 0, and
// twenty nines clamp to 2147483647, or to -2147483648 when negative.
TEST(SaturatingInt, ReadsLikeTheDeviceDoes) {
  struct Case {
    std::string_view text;
    int value;
  } cases[] = {
      {"1700000000", 1700000000}, {"  42abc", 42},       {"-7", -7},
      {"+8", 8},                  {"", 0},               {"abc", 0},
      {"-", 0},                   {"99999999999999999999", 2147483647},
      {"-99999999999999999999", -2147483647 - 1},      {"2147483648", 2147483647},
      {"\t\n 5", 5},              {"1 2", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(saturating_int(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace orvik::rest
