// The traffic meter and media server actions of DeviceConfig through the
// real binary: exact answers, what reaches the store, the programs started,
// and refused input that changes nothing.
#include <gtest/gtest.h>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

// The command the traffic meter setters start in the background; detached() lists every such
// command.
constexpr std::string_view kMeterUpdate = "/sbin/traffic-meter-svc config_update >/dev/console";

TEST(SoapTrafficMeter, EnabledSwitchAnswersTabIndentedAndStoresOneCharacter) {
  AppBox box;
  // The stored value is echoed as is, only escaped, inside a tab-indented element.
  box.set("endis_traffic", "<1>");
  EXPECT_EQ(box.answer("GetTrafficMeterEnabled"),
            answer_body("GetTrafficMeterEnabled", "000",
                        "\t<NewTrafficMeterEnable>&lt;1&gt;</NewTrafficMeterEnable>\r\n"));

  // No transaction needed; only the switch character is kept.
  EXPECT_EQ(box.answer("EnableTrafficMeter", {{"NewTrafficMeterEnable", "1<script>"}}),
            answer_body("EnableTrafficMeter", "000"));
  EXPECT_EQ(box.setting("endis_traffic"), "1");
  // Only "1" of "1<script>" is stored, and exactly one config update is started.
  EXPECT_EQ(box.detached(), std::vector<std::string>{std::string(kMeterUpdate)});

  // Clears the recorded commands, so the empty check below covers only the refused calls.
  box.forget_commands();
  // Missing, empty, "2" and a leading space are all refused; each keeps the stored "1" and starts
  // nothing.
  for (const Inputs& bad : {Inputs{}, Inputs{{"NewTrafficMeterEnable", ""}},
                            Inputs{{"NewTrafficMeterEnable", "2"}}, Inputs{{"NewTrafficMeterEnable", " 0"}}}) {
    EXPECT_EQ(box.app_code("EnableTrafficMeter", bad), "402");
    EXPECT_EQ(box.setting("endis_traffic"), "1");
  }
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapTrafficMeter, OptionsStoredAndReadBack) {
  AppBox box;
  // No transaction is needed. "Both directions" sets limit 2 and turns on both blocking and the
  // LED.
  EXPECT_EQ(box.app_code("SetTrafficMeterOptions", {{"NewControlOption", "Both directions"},
                                                {"NewMonthlyLimit", "500"},
                                                {"RestartHour", "07"},
                                                {"RestartMinute", "5"},
                                                {"RestartDay", "last"}}),
            "000");
  EXPECT_EQ(box.setting("limit"), "2");
  EXPECT_EQ(box.setting("traffic_block_all"), "1");
  EXPECT_EQ(box.setting("traffic_led"), "1");
  EXPECT_EQ(box.setting("mon_volumn_limit"), "500");
  // Hour and minute are joined with a colon as sent, so "07" and "5" give "07:5" without padding.
  EXPECT_EQ(box.setting("restart_counter_time"), "07:5");
  // "last" is stored as day 31 and is reported back as "last".
  EXPECT_EQ(box.setting("traffic_restart_day"), "31");
  EXPECT_EQ(box.detached(), std::vector<std::string>{std::string(kMeterUpdate)});
  EXPECT_EQ(box.answer("GetTrafficMeterOptions"),
            answer_body("GetTrafficMeterOptions", "000",
                        "\t<NewControlOption>Both directions</NewControlOption>\r\n"
                        "\t<NewMonthlyLimit>500</NewMonthlyLimit>\r\n"
                        "\t<RestartHour>07</RestartHour>\r\n"
                        "\t<RestartMinute>5</RestartMinute>\r\n"
                        "\t<RestartDay>last</RestartDay>\r\n"));

  // "No Limit" turns blocking and the LED off; empty limit and time pass.
  EXPECT_EQ(box.app_code("SetTrafficMeterOptions", {{"NewControlOption", "No Limit"},
                                                {"NewMonthlyLimit", ""},
                                                {"RestartHour", ""},
                                                {"RestartMinute", ""},
                                                {"RestartDay", "29"}}),
            "000");
  EXPECT_EQ(box.setting("limit"), "0");
  EXPECT_EQ(box.setting("traffic_block_all"), "0");
  EXPECT_EQ(box.setting("traffic_led"), "0");
  // Empty hour and minute leave just the separator.
  EXPECT_EQ(box.setting("restart_counter_time"), ":");
  // Day 29 is also stored as 31.
  EXPECT_EQ(box.setting("traffic_restart_day"), "31");
}

TEST(SoapTrafficMeter, StoredOptionsShownAsTheAppReadsThem) {
  AppBox box;
  // An unknown limit code gives an empty control option. The monthly limit is cut to its first
  // seven characters.
  box.set("limit", "7");
  box.set("mon_volumn_limit", "123456789");
  // A stored time with no colon is reported entirely as the hour, escaped, with an empty minute.
  box.set("restart_counter_time", "23<59");
  box.set("traffic_restart_day", "15");
  EXPECT_EQ(box.answer("GetTrafficMeterOptions"),
            answer_body("GetTrafficMeterOptions", "000",
                        "\t<NewControlOption></NewControlOption>\r\n"
                        "\t<NewMonthlyLimit>1234567</NewMonthlyLimit>\r\n"
                        "\t<RestartHour>23&lt;59</RestartHour>\r\n"
                        "\t<RestartMinute></RestartMinute>\r\n"
                        "\t<RestartDay>15</RestartDay>\r\n"));
}

TEST(SoapTrafficMeter, AnyBadOptionStoresNothing) {
  // Every element here is valid; each case below changes or drops exactly one of them.
  const Inputs good{{"NewControlOption", "Download only"},
                    {"NewMonthlyLimit", "1000000"},
                    {"RestartHour", "23"},
                    {"RestartMinute", "59"},
                    {"RestartDay", "28"}};
  struct Case {
    std::string name;
    std::optional<std::string> value;  // nullopt: the element is left out
  } cases[] = {
      {"NewControlOption", "download only"}, {"NewControlOption", std::nullopt},
      {"NewMonthlyLimit", "10000000"},       {"NewMonthlyLimit", "1000001"},
      {"NewMonthlyLimit", "12a"},            {"NewMonthlyLimit", std::nullopt},
      {"RestartHour", "24"},                 {"RestartHour", "-1"},
      {"RestartHour", std::nullopt},         {"RestartMinute", "60"},
      {"RestartMinute", "5 "},               {"RestartDay", "0"},
      {"RestartDay", ""},                    {"RestartDay", "32"},
      {"RestartDay", "Last"},                {"RestartDay", std::nullopt},
  };
  AppBox box;
  const char* keys[] = {"limit", "traffic_block_all", "traffic_led", "mon_volumn_limit",
                        "restart_counter_time", "traffic_restart_day"};
  for (const char* key : keys) box.set(key, "kept");
  EXPECT_EQ(box.app_code("SetTrafficMeterOptions", good), "000");  // the base case is good
  // The good call overwrote the keys, so they are reset to "kept" to detect any write by a refused
  // call.
  for (const char* key : keys) box.set(key, "kept");
  box.forget_commands();

  for (const Case& c : cases) {
    Inputs inputs;
    // Copies the good inputs, replacing the case's element or leaving it out when value is
    // nullopt.
    for (const auto& [name, value] : good) {
      if (name != c.name) inputs.push_back({name, value});
      else if (c.value) inputs.push_back({name, *c.value});
    }
    EXPECT_EQ(box.app_code("SetTrafficMeterOptions", inputs), "402") << c.name << "=" << c.value.value_or("(none)");
    for (const char* key : keys) EXPECT_EQ(box.setting(key), "kept") << c.name << " " << key;
  }
  // No refused call started the config update.
  EXPECT_TRUE(box.detached().empty());
}

TEST(SoapTrafficMeter, StatisticsFromTheMetersFile) {
  AppBox box;
  // Without the file every value is its default.
  const std::string defaults =
      "    <NewTodayConnectionTime>0:00</NewTodayConnectionTime>\r\n"
      "    <NewTodayUpload>0.00</NewTodayUpload>\r\n"
      "    <NewTodayDownload>0.00</NewTodayDownload>\r\n"
      "    <NewYesterdayConnectionTime>0:00</NewYesterdayConnectionTime>\r\n"
      "    <NewYesterdayUpload>0.00</NewYesterdayUpload>\r\n"
      "    <NewYesterdayDownload>0.00</NewYesterdayDownload>\r\n"
      "    <NewWeekConnectionTime>0:00</NewWeekConnectionTime>\r\n"
      "    <NewWeekUpload>0.00/0.00</NewWeekUpload>\r\n"
      "    <NewWeekDownload>0.00/0.00</NewWeekDownload>\r\n"
      "    <NewMonthConnectionTime>0:00</NewMonthConnectionTime>\r\n"
      "    <NewMonthUpload>0.00/0.00</NewMonthUpload>\r\n"
      "    <NewMonthDownload>0.00/0.00</NewMonthDownload>\r\n"
      "    <NewLastMonthConnectionTime>0:00</NewLastMonthConnectionTime>\r\n"
      "    <NewLastMonthUpload>0.00/0.00</NewLastMonthUpload>\r\n"
      "    <NewLastMonthDownload>0.00/0.00</NewLastMonthDownload>\r\n";
  EXPECT_EQ(box.answer("GetTrafficMeterStatistics"),
            answer_body("GetTrafficMeterStatistics", "000", defaults));

  // Short lines and a short file fall back value by value; values are
  // escaped and cut to 31 characters.
  box.write("/tmp/traffic_meter/traffic_statistics",
            "Today 1:02 3.50 12.25\n"
            "Yesterday  \t0:10\n"
            "Week 5:00 <b>&x 1234567890123456789012345678901234567890\n");
  EXPECT_EQ(box.answer("GetTrafficMeterStatistics"),
            answer_body("GetTrafficMeterStatistics", "000",
                        "    <NewTodayConnectionTime>1:02</NewTodayConnectionTime>\r\n"
                        "    <NewTodayUpload>3.50</NewTodayUpload>\r\n"
                        "    <NewTodayDownload>12.25</NewTodayDownload>\r\n"
                        "    <NewYesterdayConnectionTime>0:10</NewYesterdayConnectionTime>\r\n"
                        "    <NewYesterdayUpload>0.00</NewYesterdayUpload>\r\n"
                        "    <NewYesterdayDownload>0.00</NewYesterdayDownload>\r\n"
                        "    <NewWeekConnectionTime>5:00</NewWeekConnectionTime>\r\n"
                        "    <NewWeekUpload>&lt;b&gt;&amp;x</NewWeekUpload>\r\n"
                        "    <NewWeekDownload>1234567890123456789012345678901</NewWeekDownload>\r\n" +
                            defaults.substr(defaults.find("    <NewMonthConnectionTime>"))));
}

TEST(SoapMediaServer, SupportFollowsTheInstalledProgram) {
  AppBox box;
  EXPECT_EQ(box.answer("IsDLNASupported"),
            answer_body("IsDLNASupported", "000", "    <NewDLNASupported>0</NewDLNASupported>\r\n"));
  // Only the program file's presence matters; an empty file is enough.
  box.write("/usr/sbin/minidlna", "");
  EXPECT_EQ(box.answer("IsDLNASupported"),
            answer_body("IsDLNASupported", "000", "    <NewDLNASupported>1</NewDLNASupported>\r\n"));
}

TEST(SoapMediaServer, SwitchInsideATransaction) {
  AppBox box;
  box.set("upnp_enableMedia", "0");
  // Without a transaction the switch is refused with 501 and nothing is stored.
  EXPECT_EQ(box.app_code("SetDLNAStatus", {{"NewDLNAStatus", "1"}}), "501");
  EXPECT_EQ(box.setting("upnp_enableMedia"), "0");

  box.begin();
  // Only the first character of the value is stored, and the markup after it does not reach the
  // answer.
  EXPECT_EQ(box.answer("SetDLNAStatus", {{"NewDLNAStatus", "1\"/><x>"}}), answer_body("SetDLNAStatus", "000"));
  EXPECT_EQ(box.setting("upnp_enableMedia"), "1");
  EXPECT_EQ(box.answer("IsDLNAEnabled"),
            answer_body("IsDLNAEnabled", "000", "    <NewDLNAEnabled>1</NewDLNAEnabled>\r\n"));
  EXPECT_EQ(box.app_code("SetDLNAStatus", {{"NewDLNAStatus", "0"}}), "000");
  EXPECT_EQ(box.setting("upnp_enableMedia"), "0");
  // Both accepted calls, "1" and "0", start the same command.
  EXPECT_EQ(box.detached(), (std::vector<std::string>{"/sbin/media-svc start >/dev/console",
                                                      "/sbin/media-svc start >/dev/console"}));

  // Missing, empty and "on" are refused, keep "0", and start nothing more.
  for (const Inputs& bad : {Inputs{}, Inputs{{"NewDLNAStatus", ""}}, Inputs{{"NewDLNAStatus", "on"}}}) {
    EXPECT_EQ(box.app_code("SetDLNAStatus", bad), "402");
    EXPECT_EQ(box.setting("upnp_enableMedia"), "0");
  }
  EXPECT_EQ(box.detached().size(), 2u);

  box.set("upnp_enableMedia", "1&<");
  // IsDLNAEnabled echoes the stored value, escaped.
  EXPECT_EQ(box.answer("IsDLNAEnabled"),
            answer_body("IsDLNAEnabled", "000", "    <NewDLNAEnabled>1&amp;&lt;</NewDLNAEnabled>\r\n"));
}

}  // namespace
}  // namespace orvik::test
