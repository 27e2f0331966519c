// The JSON interface's APIs through the real binary, as the administrator:
// the reads and their payloads, the changes with their headers, the work
// the action runner does after the answer, and the exact envelope.
#include <gtest/gtest.h>

#include <string>

#include "rest_test_support.h"

namespace orvik::test {
namespace {

// Returns the int's in-memory bytes, sizeof(int) of them in host byte order, because
// /tmp/auto_image is written as raw bytes and not through write_code.
std::string code_bytes(int value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Each case prepares the progress files, makes a GET and expects both headers and the payload
// wrapped by rest_read in the envelope.
TEST(RestApi, ReadsAnswerTheirPayloads) {
  struct Case {
    const char* name;
    void (*prepare)(RestBox&);
    const char* api;
    std::string payload;
  } cases[] = {
      {"check before any check", [](RestBox&) {}, "mgmt/firmware/checkFW",
       R"({ "status": 0, "newFWVersion": "" })"},
      {"check found newer",
       [](RestBox& b) {
         b.write_code("/tmp/check_fw_status", 2);
         b.write("/tmp/auto_version", "V1.0.3.2\nsecond line\n");
       },
       "mgmt/firmware/checkFW", R"({ "status": 2, "newFWVersion": "V1.0.3.2" })"},
      {"check found nothing newer",
       [](RestBox& b) {
         // The same version file with status 3 gives an empty newFWVersion, so the version is only
         // shown while the status is 2.
         b.write_code("/tmp/check_fw_status", 3);
         b.write("/tmp/auto_version", "V1.0.3.2\n");
       },
       "mgmt/firmware/checkFW", R"({ "status": 3, "newFWVersion": "" })"},
      {"summary", [](RestBox& b) { b.set("firmware_check_time", "1765000000"); }, "mgmt/firmware/status",
       R"({ "currentVersion": "V1.0.2.14", "newFWVersion": "", "lastChecked": 1765000000, )"
       R"("updateRequired": false })"},
      {"summary with a newer version and a huge check time",
       [](RestBox& b) {
         b.write_code("/tmp/check_fw_status", 2);
         b.write("/tmp/auto_version", "V1.0.3.2");
         // A check time of 99999999999999 is reported as 2147483647, the largest 32-bit signed
         // int, and status 2 turns updateRequired true.
         b.set("firmware_check_time", "99999999999999");
       },
       "mgmt/firmware/status",
       R"({ "currentVersion": "V1.0.2.14", "newFWVersion": "V1.0.3.2", "lastChecked": 2147483647, )"
       R"("updateRequired": true })"},
      {"download progress", [](RestBox& b) { b.write_code("/tmp/download_fw_status", -3); },
       "mgmt/firmware/downloadFW", R"({ "status": -3 })"},
      {"write progress", [](RestBox& b) { b.write_code("/tmp/write_fw_status", 1); },
       "mgmt/firmware/upgradeFW", R"({ "status": 1 })"},
      {"user name", [](RestBox&) {}, "mgmt/userName", R"({ "user": "admin" })"},
  };
  for (const Case& c : cases) {
    RestBox box;
    c.prepare(box);
    Response r = box.call("GET", c.api);
    EXPECT_EQ(r.status, 200) << c.name;
    EXPECT_TRUE(r.has_header("Content-Type: application/json; charset=\"UTF-8\"")) << c.name << r.headers;
    EXPECT_TRUE(r.has_header("Cache-Control: no-cache")) << c.name;
    EXPECT_EQ(r.body, rest_read(c.payload)) << c.name;
  }
}

// The method "Get" in mixed case is still answered as a read, and the envelope has to begin with
// the header and status 0.
TEST(RestApi, LanguageListNamesEveryLanguageInTableOrder) {
  RestBox box;
  box.set("GUI_Region", "German");
  Response r = box.call("Get", "multilanguage/status");
  EXPECT_EQ(r.body.find(R"({ "rspHeader": { "status": 0,)"), 0u) << r.body;
  EXPECT_NE(r.body.find(R"("rspPayload": { "curlang": "German", "supportLangauges": [ )"
                        R"({ "text": "English", "value": "English" }, { "text": "Deutsch", "value": "German" }, )"),
            std::string::npos)
      << r.body;
  std::size_t entries = 0;
  // Each search starts one past the last hit, so every "value" key is counted once; 24 keys means
  // 24 entries, the last of them Traditional-Chinese.
  for (std::size_t at = r.body.find("\"value\""); at != std::string::npos; at = r.body.find("\"value\"", at + 1))
    ++entries;
  EXPECT_EQ(entries, 24u);
  EXPECT_NE(r.body.find(R"("value": "Traditional-Chinese" } ] } })"), std::string::npos) << r.body;
}

// Only the exact accepted names change GUI_Region: "Chinese", lower-case "german" and the
// hyphenated "Traditional-Chinese" from the language list all get status 1 "failed" and leave
// English.
TEST(RestApi, LanguageChoiceTakesOnlyTheAcceptedNames) {
  struct Case {
    std::string body;
    std::string answer;
    std::string region;
  } cases[] = {
      {R"({"name":"SimplifiedChinese"})", rest_success(1), "SimplifiedChinese"},
      {R"({"name":"TraditionalChinese"})", rest_success(1), "TraditionalChinese"},
      {R"({"name":"Chinese"})", rest_error(1, "failed"), "English"},
      {R"({"name":"german"})", rest_error(1, "failed"), "English"},
      {R"({"name":"Traditional-Chinese"})", rest_error(1, "failed"), "English"},
  };
  for (const Case& c : cases) {
    RestBox box;
    Response r = box.call("PUT", "multilanguage/settings", c.body);
    EXPECT_EQ(r.body, c.answer) << c.body;
    EXPECT_EQ(box.setting("GUI_Region"), c.region) << c.body;
    // An accepted change is committed: the next process sees it after a reboot too.
    if (c.region != "English") {
      EXPECT_NE(box.file("/flash/config").find("GUI_Region=" + c.region), std::string::npos) << c.body;
    }
  }
}

// The progress file is preset to 7 so that a later value shows the work really ran; the answer
// comes before the work, so the test polls with wait_until until the file holds the expected
// value.
TEST(RestApi, StartsResetTheirProgressAndRaiseTheirWork) {
  struct Case {
    const char* api;
    const char* status_file;
    std::string answer;
    int after;  // what the runner's work leaves in an offline root
  } cases[] = {
      {"mgmt/firmware/checkFW", "/tmp/check_fw_status", rest_success(5), -1},
      {"mgmt/firmware/downloadFW", "/tmp/download_fw_status", rest_success(10), -1},
  };
  for (const Case& c : cases) {
    RestBox box;
    box.write_code(c.status_file, 7);
    Response r = box.call("PUT", c.api);
    EXPECT_EQ(r.body, c.answer) << c.api;
    ASSERT_TRUE(RestBox::wait_until([&] { return box.code(c.status_file) == c.after; }))
        << c.api << " " << box.code(c.status_file) << "\n" << box.console();
  }
}

TEST(RestApi, CheckStartStampsTheCheckTime) {
  RestBox box;
  // The stamp must lie between the clock read before the call and after it, which bounds it
  // without fixing an exact time.
  const long before = static_cast<long>(std::time(nullptr));
  Response r = box.call("PUT", "mgmt/firmware/checkFW", "{}");
  EXPECT_EQ(r.body, rest_success(5));
  const long stamped = std::stol(box.setting("firmware_check_time"));
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, static_cast<long>(std::time(nullptr)));
}

// Each case builds a real image; only 1100 counts as a good download status, and with matching
// digests the statuses 0, 10000 and 10008 are still refused, while 1100 with a foreign digest is
// refused too.
TEST(RestApi, WriteStartAnswersAtOnceAndWritesOnlyAVerifiedDownload) {
  struct Case {
    const char* name;
    int image_status;
    bool digest_matches;
  } cases[] = {
      {"no download", 0, true},
      {"download failed", 10000, true},
      {"digest of another image", 1100, false},
      {"digest matches but the download failed", 10008, true},
  };
  for (const Case& c : cases) {
    RestBox box;
    const std::string flash_before = box.file("/dev/mtd8");
    ProgramRun made = box.program(source_path("device/tools/make-fw-image"), {box.host("/tmp/uhttp-upgrade.img")});
    ASSERT_EQ(made.exit_status, 0);
    box.write("/tmp/auto_image", code_bytes(c.image_status));
    // An empty file or a fixed foreign digest goes in first; when digest_matches it is overwritten
    // below.
    box.write("/tmp/auto_md5", c.digest_matches ? "" : "0123456789ABCDEF0123456789ABCDEF\n");
    if (c.digest_matches) {
      ProgramRun sum = box.program("/usr/bin/md5sum", {box.host("/tmp/uhttp-upgrade.img")});
      // md5sum prints the 32 hex digits first, which are upper-cased before they are stored.
      std::string digest = sum.out.substr(0, 32);
      for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      box.write("/tmp/auto_md5", digest + "\n");
    }
    // The preset 5 makes the later -1 prove that the refusal was written by this start.
    box.write_code("/tmp/write_fw_status", 5);
    Response r = box.call("PUT", "mgmt/firmware/upgradeFW");
    EXPECT_EQ(r.body, rest_success(60, 1)) << c.name;
    // The client polling the write sees the refusal.
    ASSERT_TRUE(RestBox::wait_until([&] { return box.code("/tmp/write_fw_status") == -1; }))
        << c.name << "\n" << box.console();
    // A client polling the write sees the same -1 through the read API.
    EXPECT_EQ(box.call("GET", "mgmt/firmware/upgradeFW").body, rest_read(R"({ "status": -1 })")) << c.name;
    EXPECT_FALSE(box.exists("/tmp/uhttp-upgrade.img")) << c.name;
    EXPECT_EQ(box.file("/dev/mtd8"), flash_before) << c.name;
    EXPECT_FALSE(box.ran("nandwrite")) << c.name;
    EXPECT_FALSE(box.ran("/sbin/reboot")) << c.name << "\n" << testing::PrintToString(box.journal());
  }
}

// With status 1100 and a matching digest the runner writes flash with nandwrite and then reboots;
// polling for the reboot waits out the work that follows the answer.
TEST(RestApi, WriteStartFlashesTheVerifiedDownloadAndReboots) {
  RestBox box;
  ProgramRun made = box.program(source_path("device/tools/make-fw-image"), {box.host("/tmp/uhttp-upgrade.img")});
  ASSERT_EQ(made.exit_status, 0);
  ProgramRun sum = box.program("/usr/bin/md5sum", {box.host("/tmp/uhttp-upgrade.img")});
  std::string digest = sum.out.substr(0, 32);
  for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  box.write("/tmp/auto_md5", digest + "\n");
  box.write("/tmp/auto_image", code_bytes(1100));
  Response r = box.call("PUT", "mgmt/firmware/upgradeFW");
  EXPECT_EQ(r.body, rest_success(60, 1));
  ASSERT_TRUE(RestBox::wait_until([&] { return box.ran("/sbin/reboot -f"); })) << box.console();
  EXPECT_TRUE(box.ran("nandwrite"));
  EXPECT_EQ(box.code("/tmp/write_fw_status"), 2);
}

TEST(RestApi, LogoutEndsTheSession) {
  RestBox box;
  // RestBox starts signed in as client A, so the logout below has a session to end.
  ASSERT_EQ(box.file("/tmp/AUTH_login_ip"), kClientA.address);
  Response r = box.call("PUT", "mgmt/logout");
  EXPECT_EQ(r.body, rest_success());
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
  EXPECT_NE(box.file("/tmp/AUTH_logout_time"), "");
}

// An unsupported method and an unknown path both get HTTP 200 with status 1, told apart only by
// their message; bare prefixes like "mgmt" and "mgmt/firmware" are not APIs.
TEST(RestApi, PathsWithoutAnApiAndMethodsWithoutAnOperation) {
  struct Case {
    const char* method;
    const char* api;
    std::string answer;
  } cases[] = {
      {"GET", "mgmt/logout", rest_error(1, "This API not support this method!")},
      {"POST", "mgmt/userName", rest_error(1, "This API not support this method!")},
      {"DELETE", "multilanguage/settings", rest_error(1, "This API not support this method!")},
      {"GET", "mgmt", rest_error(1, "Not found this API!")},
      {"GET", "mgmt/firmware", rest_error(1, "Not found this API!")},
      {"GET", "nothing/userName", rest_error(1, "Not found this API!")},
  };
  for (const Case& c : cases) {
    RestBox box;
    Response r = box.call(c.method, c.api);
    EXPECT_EQ(r.status, 200) << c.api;
    EXPECT_EQ(r.body, c.answer) << c.method << " " << c.api;
  }
}

}  // namespace
}  // namespace orvik::test
