// The online update page through the real binary: the values it reads in
// each state of the check and the download (codes, markers, the version and
// release notes from the update server), its forms and their tokens, and
// the check started from the firmware page ending on the check page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "login_test_support.h"

namespace orvik::test {
namespace {

std::string code_bytes(int value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

class UpdateBox : public LoginBox {
 public:
  UpdateBox() {
    write("/tmp/AUTH_no_need_auth", code_bytes(1));
    // A host that cannot be resolved: the root names no name server, so
    // asking for it sends nothing.
    set("upgrade_ftp_server", "ftp://updates.invalid");
    set("upgrade_https_server", "https://updates.invalid");
  }

  Response get(const char* page) {
    return request({.script = std::string("/www/") + page,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  Response post_func(const std::string& query, const std::string& body, const char* script = "/www/func.cgi") {
    return request({.method = "POST",
                    .script = script,
                    .query = query,
                    .body = body,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // The WAN cable is in and the WAN bridge has an address.
  void go_online() {
    write("/tmp/port_status", "1\n");
    write("/sim/interfaces", "br0 ipv4=192.168.1.1 netmask=255.255.255.0 mac=02:5a:54:64:00:01\n"
                             "brwan ipv4=10.0.0.2 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
  }

  template <typename Done>
  static bool wait_until(Done done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

// The value the page's script gives `name` ("var name = value;"), with the
// quotes of a text; "?" when the page does not set it.
std::string script_value(const std::string& body, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(body, m, std::regex("var " + name + " = ([^;\n]*);"))) return "?";
  return m[1].str();
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(OnlineUpdatePage, ReadsEachStateOfTheCheckAndTheDownload) {
  struct Case {
    const char* name;
    void (*prepare)(UpdateBox&);
    const char* check_code;
    const char* image_code;
    const char* digest_done;
    const char* online;
    const char* update_firmware;
    const char* update_language;
    const char* found_version;
  };
  const Case cases[] = {
      {"never checked", [](UpdateBox&) {}, "0", "0", "1", "0", "0", "0", "\"\""},
      {"check running while online",
       [](UpdateBox& b) {
         b.go_online();
         b.write("/tmp/auto_ctlfile", code_bytes(0));
       },
       "0", "0", "1", "1", "0", "0", "\"\""},
      {"newer firmware and language table found",
       [](UpdateBox& b) {
         b.write("/tmp/auto_ctlfile", code_bytes(9999));
         b.write("/tmp/have_new_img", "1\n");
         b.write("/tmp/have_new_language", "1\n");
         b.write("/tmp/auto_version", "V1.0.4.8\n");
       },
       "9999", "0", "1", "0", "1", "1", "\"V1.0.4.8\""},
      {"nothing new", [](UpdateBox& b) { b.write("/tmp/auto_ctlfile", code_bytes(10001)); }, "10001", "0", "1",
       "0", "0", "0", "\"\""},
      {"server file not fetched", [](UpdateBox& b) { b.write("/tmp/auto_ctlfile", code_bytes(10000)); }, "10000",
       "0", "1", "0", "0", "0", "\"\""},
      {"download being checked against its digest",
       [](UpdateBox& b) {
         b.write("/tmp/auto_ctlfile", code_bytes(9999));
         b.write("/tmp/have_new_img", "1\n");
         b.write("/tmp/auto_image", code_bytes(0));
         b.write("/tmp/have_checked_md5", "1\n");
       },
       "9999", "0", "0", "0", "1", "0", "\"\""},
      {"download verified",
       [](UpdateBox& b) {
         b.write("/tmp/auto_ctlfile", code_bytes(9999));
         b.write("/tmp/have_new_img", "1\n");
         b.write("/tmp/auto_image", code_bytes(1100));
       },
       "9999", "1100", "1", "0", "1", "0", "\"\""},
      {"download damaged", [](UpdateBox& b) { b.write("/tmp/auto_image", code_bytes(10008)); }, "0", "10008", "1",
       "0", "0", "0", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateBox box;
    c.prepare(box);
    Response r = box.get("CheckNewFW_upgrade.htm");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(script_value(r.body, "check_code"), c.check_code);
    EXPECT_EQ(script_value(r.body, "image_code"), c.image_code);
    EXPECT_EQ(script_value(r.body, "digest_done"), c.digest_done);
    EXPECT_EQ(script_value(r.body, "online"), c.online);
    EXPECT_EQ(script_value(r.body, "updateFirmware"), c.update_firmware);
    EXPECT_EQ(script_value(r.body, "updateGreen"), "0");
    EXPECT_EQ(script_value(r.body, "updateLanguage"), c.update_language);
    EXPECT_TRUE(has(r.body, std::string("var found_version = ") + c.found_version + ".replace("))
        << script_value(r.body, "found_version");
    EXPECT_EQ(r.body.find("<%"), std::string::npos);
  }
}

TEST(OnlineUpdatePage, ShowsTheServerTextsOnlyEscaped) {
  UpdateBox box;
  box.write("/tmp/auto_ctlfile", code_bytes(9999));
  box.write("/tmp/have_new_img", "1\n");
  // A version that tries to end the script, and notes the check escaped.
  box.write("/tmp/auto_version", "V1.0\"</script><script>alert(1)</script>\n");
  box.write("/tmp/upd_firm_info", "Faster &lt;Wi-Fi&gt;<br>Security &amp; stability<br>");
  Response r = box.get("CheckNewFW_upgrade.htm");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_FALSE(has(r.body, "<script>alert(1)")) << r.body;
  EXPECT_TRUE(has(r.body, "var found_version = \"V1.0\\\"\\<\\/script\\>\\<script\\>alert\\(1\\)\\<\\/script\\>\""))
      << script_value(r.body, "found_version");
  EXPECT_TRUE(has(r.body, "<div class=\"release-notes\" id=\"release_notes\"><b>Release Notes:</b><br/>"
                          "Faster &lt;Wi-Fi&gt;<br>Security &amp; stability<br></div>"));

  // Without notes the page holds no heading for them.
  box.remove("/tmp/upd_firm_info");
  r = box.get("CheckNewFW_upgrade.htm");
  EXPECT_TRUE(has(r.body, "id=\"release_notes\"></div>"));
}

TEST(OnlineUpdatePage, GreenMarkerIsUsedUpByTheFirstReading) {
  UpdateBox box;
  box.write("/tmp/have_new_green", "1\n");
  EXPECT_EQ(script_value(box.get("CheckNewFW_upgrade.htm").body, "updateGreen"), "1");
  EXPECT_FALSE(box.exists("/tmp/have_new_green"));
  EXPECT_EQ(script_value(box.get("CheckNewFW_upgrade.htm").body, "updateGreen"), "0");
}

TEST(OnlineUpdatePage, OneTokenServesEveryStepOfTheUpdate) {
  UpdateBox box;
  Response r = box.get("CheckNewFW_upgrade.htm");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.body, m, std::regex("action=\"/func\\.cgi\\?/CheckNewFW_upgrade\\.htm timestamp=(\\w+)\"")))
      << r.body;
  const std::string token = m[1].str();
  for (const char* key : {"download_image", "write_image", "cancel_image", "download_language_image",
                          "auto_upgrade_detwan"})
    EXPECT_EQ(box.setting(key), token) << key;

  // Cancel deletes a downloaded image and shows the firmware page.
  box.write("/tmp/uhttp-upgrade.img", "IMAGE");
  r = box.post_func("/UPG_upgrade.htm%20timestamp=" + token, "submit_flag=cancel_image");
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_TRUE(UpdateBox::wait_until([&] { return !box.exists("/tmp/uhttp-upgrade.img"); }));
  EXPECT_EQ(box.setting("cancel_image"), "");
}

// The firmware page's button starts the check; offline it ends at once on
// "server not reached", which the check page then reads as no Internet.
TEST(OnlineUpdatePage, CheckStartedFromTheFirmwarePageEndsOnTheCheckPage) {
  UpdateBox box;
  box.write("/tmp/auto_ctlfile", code_bytes(10001));
  Response r = box.get("UPG_upgrade.htm");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      r.body, m, std::regex("<form method=\"post\" action=\"/func\\.cgi\\?/CheckNewFW_upgrade\\.htm timestamp=(\\w+)\">\n"
                            "<input type=\"hidden\" name=\"submit_flag\" value=\"download_confile\" />")))
      << r.body;
  r = box.post_func("/CheckNewFW_upgrade.htm%20timestamp=" + m[1].str(), "submit_flag=download_confile");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_TRUE(has(r.body, "CheckNewFW_upgrade.htm")) << r.body;
  EXPECT_EQ(box.setting("download_confile"), "");

  r = box.get("CheckNewFW_upgrade.htm");
  EXPECT_EQ(script_value(r.body, "check_code"), "10000");
  EXPECT_EQ(script_value(r.body, "online"), "0");
}

// The firmware page's two switches, each with the page's token: a switch
// is stored only as 0 or 1, and the usage-data agreement stays as it is on
// a board sold new.
TEST(OnlineUpdatePage, AutomaticUpdateSwitchesKeepOnlyZeroOrOne) {
  struct Case {
    const char* name;
    const char* body;
    bool sold_new;
    const char* auto_install;
    const char* collect;
  };
  const Case cases[] = {
      {"both on", "submit_flag=upg_agree_conditions&hid_agree_upg=1&hid_agree_col=1", false, "1", "1"},
      {"not a switch value", "submit_flag=upg_agree_conditions&hid_agree_upg=2&hid_agree_col=yes", false, "0",
       "0"},
      {"board sold new", "submit_flag=upg_agree_conditions&hid_agree_upg=1&hid_agree_col=1", true, "1", "0"},
      {"fields missing", "submit_flag=upg_agree_conditions", false, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateBox box;
    if (c.sold_new) box.set("new_sold_board", "1");
    Response page = box.get("UPG_upgrade.htm");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page.body, m, std::regex("action=\"/apply\\.cgi\\?/UPG_upgrade\\.htm timestamp=(\\w+)\"")))
        << page.body;
    Response r = box.post_func("/UPG_upgrade.htm%20timestamp=" + m[1].str(), c.body, "/www/apply.cgi");
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(box.setting("agree_auto_up_TC"), c.auto_install);
    EXPECT_EQ(box.setting("agree_collect_TC"), c.collect);
    // The form's action starts or stops the usage report after the answer;
    // the runner marks its end under the last token the answer issued.
    const std::string mark = "/tmp/" + box.setting("timestamp");
    ASSERT_TRUE(UpdateBox::wait_until([&] { return box.read(mark).value_or("") == "1"; }));
    bool reported = false;
    for (const std::string& line : box.journal()) reported |= has(line, "usage-report-svc");
    EXPECT_TRUE(reported);
  }

  UpdateBox box;
  Response page = box.get("UPG_upgrade.htm");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page.body, m, std::regex("action=\"/apply\\.cgi\\?/UPG_upgrade\\.htm timestamp=(\\w+)\"")));
  Response r = box.post_func("/UPG_upgrade.htm%20timestamp=" + m[1].str(),
                             "submit_flag=auto_upgrade_check&auto_check_for_upgrade=1", "/www/apply.cgi");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("auto_check_for_upgrade"), "1");
  const std::string mark = "/tmp/" + box.setting("timestamp");
  EXPECT_TRUE(UpdateBox::wait_until([&] { return box.read(mark).value_or("") == "1"; }));
}

}  // namespace
}  // namespace orvik::test
