// The wireless forms through the real binary: both bands stored and the
// radios restarted behind a 60-second result page, refused posts that leave
// the settings as they were, and the radio schedule list from add to delete
// as the advanced page shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

constexpr std::string_view kWlanFields =
    "&wl_enable_ssid_broadcast=1&wl_ssid=Home%22Net&wl_WRegion=5&wl_hidden_wlan_channel=9"
    "&wl_hidden_wlan_mode=3&opmode_bg=300&wl_mode=1&wl_apply_flag=1&wl_hidden_sec_type=4"
    "&wl_sec_wpaphrase_len=10&wpa2_press_flag=1&wl_hidden_wpa_psk=secret2400"
    "&wla_ssid=Home-5G&wla_hidden_wlan_channel=36&wla_hidden_wlan_mode=9&wla_WRegion=7"
    "&wla_hidden_sec_type=4&wla_sec_wpaphrase_len=11&wla_wpa2_press_flag=1"
    "&wla_hidden_wpa_psk=secret50000";

class WirelessBox : public LoginBox {
 public:
  WirelessBox() {
    write_code("/tmp/AUTH_no_need_auth", 1);
    write("/tmp/firmware_region", "WW\n");
    write("/www/WLG_wireless.htm", "WIRELESS PAGE");
    write("/www/WLG_adv.htm", "<% wireless_schedule_items() %><% wireless_schedule_items_a() %>");
    write("/www/languages-en.js", "wizard_pls_wait=\"Please wait\";\n");
  }
  ~WirelessBox() { finish(); }

  // Posts one form with a token of its own; returns the answer.
  Response post(std::string_view flag, std::string_view fields, std::string_view page = "/WLG_wireless.htm") {
    const std::string token = std::to_string(20000000 + markers_.size());
    set(flag, token);
    set("timestamp", token);
    journal_mark_ = journal().size();
    Response r = request({.method = "POST",
                          .script = "/www/apply.cgi",
                          .query = std::string(page) + "%20timestamp=" + token,
                          .body = "submit_flag=" + std::string(flag) + std::string(fields),
                          .env = {{"REMOTE_ADDR", kClientA.address},
                                  {"HTTP_AUTHORIZATION", kAdmin},
                                  {"HTTP_USER_AGENT", kUserAgent}}});
    markers_.push_back("/tmp/" + token);
    return r;
  }

  // Waits, at most ten seconds, for every runner child started so far.
  bool finish() {
    for (int i = 0; i < 2000; ++i) {
      bool done = true;
      for (const std::string& marker : markers_)
        done = done && (!exists(marker) || read(marker).value_or("") == "1");
      if (done) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Commands journaled since the last post, without the language set-up.
  std::vector<std::string> commands() const {
    std::vector<std::string> all = journal(), out;
    for (std::size_t i = std::min(journal_mark_, all.size()); i < all.size(); ++i)
      if (all[i].find("_language_") == std::string::npos && all[i].find("language_table") == std::string::npos)
        out.push_back(all[i]);
    return out;
  }

  Response page(const char* script) {
    return request({.script = script,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

 private:
  std::vector<std::string> markers_;
  std::size_t journal_mark_ = 0;
};

bool has(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(WirelessForms, WlanStoresBothBandsAndRestartsTheRadios) {
  WirelessBox box;
  box.set("hidden_channel_flag", "2");
  Response r = box.post("wlan", kWlanFields);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_NE(r.body.find("content=\"60; url=/WLG_wireless.htm\""), std::string::npos) << r.body;
  ASSERT_TRUE(box.finish());

  EXPECT_EQ(box.setting("wl_ssid"), "Home\\\"Net");
  EXPECT_EQ(box.setting("wl_simple_mode"), "5") << "channel 9 is above the threshold of flag 2";
  EXPECT_EQ(box.setting("wl_wpa2_psk"), "secret2400");
  EXPECT_EQ(box.setting("wla_ssid"), "Home-5G");
  EXPECT_EQ(box.setting("wla_channel"), "36");
  EXPECT_EQ(box.setting("wla_wpa2_psk"), "secret50000");
  EXPECT_EQ(box.setting("wps_alert"), "0");

  const std::vector<std::string> journal = box.commands();
  EXPECT_TRUE(has(journal, "shell\t/usr/sbin/wlan updateconf > /dev/console")) << ::testing::PrintToString(journal);
  EXPECT_TRUE(has(journal, "shell\twlan down >/dev/console;wlan up >/dev/console;"))
      << ::testing::PrintToString(journal);
}

TEST(WirelessForms, RefusedPostsStoreNothing) {
  struct Case {
    const char* name;
    std::string fields;
  };
  const std::string base(kWlanFields);
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string s = base;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"SSID with a control byte", replaced("wl_ssid=Home%22Net", "wl_ssid=Home%01")},
      {"SSID too long", replaced("wla_ssid=Home-5G", "wla_ssid=" + std::string(33, 'x'))},
      {"short passphrase", replaced("wl_hidden_wpa_psk=secret2400", "wl_hidden_wpa_psk=short")},
      {"bad WEP key",
       replaced("wl_hidden_sec_type=4", "wl_hidden_sec_type=2") +
           "&authAlgm=auto&wepenc=5&wep_key_no=1&KEY1=wepkey9&KEY2=&KEY3=&KEY4="},
  };
  for (const Case& c : cases) {
    WirelessBox box;
    box.set("wl_ssid", "Before");
    box.set("wla_ssid", "Before-5G");
    Response r = box.post("wlan", c.fields);
    EXPECT_EQ(r.status, 400) << c.name;
    ASSERT_TRUE(box.finish());
    EXPECT_EQ(box.setting("wl_ssid"), "Before") << c.name;
    EXPECT_EQ(box.setting("wla_ssid"), "Before-5G") << c.name;
    EXPECT_EQ(box.setting("wl_sectype"), "") << c.name;
    EXPECT_EQ(box.setting("endis_ssid_broadcast"), "") << c.name;
    EXPECT_TRUE(box.commands().empty()) << c.name << ": " << ::testing::PrintToString(box.commands());
    EXPECT_EQ(box.console().find("wepkey9"), std::string::npos) << c.name;
  }
}

TEST(WirelessForms, RadioScheduleFromAddToDelete) {
  WirelessBox box;
  ASSERT_EQ(box.post("wadv_schedule_add", "&schedule_info=2-10-Daily", "/WLG_adv.htm").status, 200);
  ASSERT_EQ(box.post("wadv_schedule_add", "&schedule_info=20-30-1,3", "/WLG_adv.htm").status, 200);
  ASSERT_EQ(box.post("wadv_schedule_add_an", "&schedule_info=0-47-6", "/WLG_adv.htm").status, 200);
  EXPECT_EQ(box.post("wadv_schedule_add", "&schedule_info=2-10-Daily%3Cb%3E", "/WLG_adv.htm").status, 400);
  ASSERT_TRUE(box.finish());

  Response shown = box.page("/www/WLG_adv.htm");
  EXPECT_EQ(shown.body,
            "var wireless_schedule_array1=\"2-10-Daily\";\nvar wireless_schedule_array2=\"20-30-1,3\";\n"
            "var wireless_schedule_num=2;\n"
            "var wireless_schedule_array_a1=\"0-47-6\";\nvar wireless_schedule_num_a=1;\n");

  ASSERT_EQ(box.post("wireless_schedule_delete", "&wladv_schedule_delete_num=1", "/WLG_adv.htm").status, 200);
  EXPECT_EQ(box.post("wireless_schedule_delete", "&wladv_schedule_delete_num=5", "/WLG_adv.htm").status, 400);
  ASSERT_TRUE(box.finish());
  EXPECT_EQ(box.setting("wireless_time_schedule1"), "20-30-1,3");
  EXPECT_EQ(box.setting("wireless_time_schedule2"), "");
  EXPECT_EQ(box.page("/www/WLG_adv.htm").body,
            "var wireless_schedule_array1=\"20-30-1,3\";\nvar wireless_schedule_num=1;\n"
            "var wireless_schedule_array_a1=\"0-47-6\";\nvar wireless_schedule_num_a=1;\n");
}

}  // namespace
}  // namespace orvik::test
