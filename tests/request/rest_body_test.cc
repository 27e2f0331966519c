// JSON bodies as real clients send them, through the real binary: extra
// members, wrong types, huge numbers, escapes, invalid UTF-8, cut and
// oversized documents, no body at all. A body that is no JSON object gets
// the 400 page and changes nothing; one the API cannot use gets status 1.
#include <gtest/gtest.h>

#include <string>

#include "rest_test_support.h"

namespace orvik::test {
namespace {

// The HTTP status of the rejection page; a body the API cannot use still gets 200 with status 1.
constexpr int kRejected = 400;

TEST(RestBody, ClientHabitsOnTheLanguageChoice) {
  // A valid 17-character object plus 32767 blanks makes 32784 characters, which the reader rejects
  // as too long.
  const std::string oversized = R"({"name":"German"})" + std::string(32767, ' ');
  struct Case {
    const char* name;
    std::optional<std::string> body;
    int http;            // 200, or 400 for the page of a rejected body
    std::string answer;  // the JSON answer when http is 200
    const char* region;  // GUI_Region afterwards
  } cases[] = {
      {"plain", R"({"name":"German"})", 200, rest_success(1), "German"},
      {"extra members", R"({"id":7,"name":"German","opts":{"a":[1,2,null]},"x":true})", 200, rest_success(1),
       "German"},
      {"blanks and line ends", "\r\n {\n  \"name\" : \"German\"\n}\r\n", 200, rest_success(1), "German"},
      {"huge number beside", R"({"name":"German","n":123456789012345678901234567890e12345})", 200,
       rest_success(1), "German"},
      {"member missing", R"({"language":"German"})", 200, rest_error(1, "failed"), "English"},
      {"number", R"({"name":42})", 200, rest_error(1, "failed"), "English"},
      {"huge number", R"({"name":123456789012345678901234567890})", 200, rest_error(1, "failed"), "English"},
      {"array", R"({"name":["German"]})", 200, rest_error(1, "failed"), "English"},
      {"object", R"({"name":{"value":"German"}})", 200, rest_error(1, "failed"), "English"},
      {"null", R"({"name":null})", 200, rest_error(1, "failed"), "English"},
      {"boolean", R"({"name":true})", 200, rest_error(1, "failed"), "English"},
      {"line end escape", R"({"name":"German\n"})", 200, rest_error(1, "failed"), "English"},
      {"unicode escape", R"({"name":"\u0047erman"})", 200, rest_error(1, "failed"), "English"},
      {"no body", std::nullopt, 200, rest_error(1, "failed"), "English"},
      {"invalid UTF-8", "{\"name\":\"Germ\xff\xfe" "an\"}", kRejected, "", "English"},
      {"cut UTF-8 sequence", "{\"name\":\"German\xc3\"}", kRejected, "", "English"},
      {"cut document", R"({"name":"Germ)", kRejected, "", "English"},
      {"cut after the value", R"({"name":"German")", kRejected, "", "English"},
      {"two documents", R"({"name":"German"}{"name":"French"})", kRejected, "", "English"},
      {"text after the object", R"({"name":"German"} please)", kRejected, "", "English"},
      {"array document", R"(["German"])", kRejected, "", "English"},
      {"string document", R"("German")", kRejected, "", "English"},
      {"form body", "name=German", kRejected, "", "English"},
      {"only blanks", "   ", kRejected, "", "English"},
      {"nested too deep", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + ",\"name\":\"German\"}",
       kRejected, "", "English"},
      {"longer than the reader takes", oversized, kRejected, "", "English"},
  };
  // Each case starts with a fresh box and records the journal length, so any command the request
  // starts shows up as growth.
  for (const Case& c : cases) {
    RestBox box;
    const std::size_t journal_before = box.journal().size();
    Response r = box.call("PUT", "multilanguage/settings", c.body);
    EXPECT_EQ(r.status, c.http) << c.name << "\n" << r.raw.substr(0, 300);
    if (c.http == 200) {
      EXPECT_EQ(r.body, c.answer) << c.name;
    }
    // A rejected body gets the page and not the JSON envelope, and the parse failure is logged on
    // the console.
    if (c.http == kRejected) {
      EXPECT_EQ(r.body.find("rspHeader"), std::string::npos) << c.name;
      EXPECT_NE(box.console().find("Error: Failed to parse post_buf."), std::string::npos) << c.name;
    }
    EXPECT_EQ(box.setting("GUI_Region"), c.region) << c.name;
    // Whenever the region stays English, nothing at all may be run.
    if (std::string(c.region) == "English") {
      EXPECT_EQ(box.journal().size(), journal_before) << c.name;
    }
  }
}

// For each firmware API, a cut document, an invalid byte and a 40002-character body are all
// rejected with 400: the preset status 3 stays, nothing is run and no check time is stamped.
TEST(RestBody, ABodyTheReaderRefusesStartsNoFirmwareWork) {
  struct Case {
    const char* api;
    const char* status_file;
  } cases[] = {
      {"mgmt/firmware/checkFW", "/tmp/check_fw_status"},
      {"mgmt/firmware/downloadFW", "/tmp/download_fw_status"},
      {"mgmt/firmware/upgradeFW", "/tmp/write_fw_status"},
  };
  for (const Case& c : cases) {
    for (const std::string& body : {std::string(R"({"go":)"), std::string("{\"go\":\"\xff\"}"),
                                    std::string("{}") + std::string(40000, ' ')}) {
      RestBox box;
      box.write_code(c.status_file, 3);
      const std::size_t journal_before = box.journal().size();
      Response r = box.call("PUT", c.api, body);
      EXPECT_EQ(r.status, kRejected) << c.api;
      EXPECT_EQ(box.code(c.status_file), 3) << c.api;
      EXPECT_EQ(box.journal().size(), journal_before) << c.api;
      EXPECT_EQ(box.setting("firmware_check_time"), "") << c.api;
    }
  }
}

}  // namespace
}  // namespace orvik::test
