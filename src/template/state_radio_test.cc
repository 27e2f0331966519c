/*
 * Tests the radio state queries: parsing of status and channel text, then radio_is_on,
 * radio_current_channel, dfs_channel_in_use and wds_active against a TestRoot that holds status
 * files and settings and simulates the radio program. A SimAnswer pairs a command with the file it
 * writes and that file's text; an empty path means the command leaves no file. The journal lists
 * the shell commands run, so the tests check both the result and whether the radio program was
 * asked.
 */
#include "template/state_radio.h"

#include <gtest/gtest.h>

#include "template/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::SimAnswer;
using testing::TestRoot;

// The exact command lines the journal must show: 11g commands serve 2.4 GHz and 11a commands serve
// 5 GHz, each writing its answer to the file after the redirection.
constexpr std::string_view kStatus24 = "wlan radio 11g --status >/tmp/wlg_status";
constexpr std::string_view kStatus5 = "wlan radio 11a --status >/tmp/wla_status";
constexpr std::string_view kChannel24 = "wlan radio 11g --channel >/tmp/wlg_channel";
constexpr std::string_view kChannel5 = "wlan radio 11a --channel >/tmp/wla_channel";

TEST(RadioStatusText, OnOrUpAtTheStart) {
  // The check is case-sensitive and anchored at the first character: "ON" and "Up since 3 min"
  // count, but " ON", "on" and "UP" do not.
  const std::pair<std::string_view, bool> cases[] = {
      {"ON", true},  {"Up since 3 min", true}, {"OFF", false},
      {"", false},   {" ON", false},           {"on", false},
      {"UP", false}, {"Down", false},
  };
  for (auto [line, on] : cases) EXPECT_EQ(radio_status_says_on(line), on) << line;
}

TEST(ChannelText, MarkedNumberOrLeadingNumber) {
  // A number followed by "(p)" wins over the leading number, and the first marked one is taken: "7
  // 8(p) 9(p)" gives 8, and "Channel 100(p)" gives 100 although the line starts with a word.
  // Without a mark, the number after leading blanks counts, and text with no number gives 0.
  const std::pair<std::string_view, int> cases[] = {
      {"6", 6},
      {"  \t149 (80MHz)", 149},
      {"36 40 44(p) 48", 44},
      {"Channel 100(p)", 100},
      {"7 8(p) 9(p)", 8},
      {"auto", 0},
      {"", 0},
      {"(p)", 0},
  };
  for (auto [line, channel] : cases) EXPECT_EQ(channel_from_line(line), channel) << line;
}

TEST(RadioIsOn, ServiceStatusFileFirst) {
  TestRoot root;
  root.write("/tmp/WLAN_2G_status", "ON\n");
  root.write("/tmp/WLAN_5G_status", "OFF\n");
  // Band "bgn" reads /tmp/WLAN_2G_status and "a" reads /tmp/WLAN_5G_status; while these files
  // exist, no radio command runs.
  EXPECT_TRUE(radio_is_on("bgn"));
  EXPECT_FALSE(radio_is_on("a"));
  EXPECT_EQ(root.journal(), "") << "no radio command while the service keeps the status";
}

TEST(RadioIsOn, AsksTheRadioProgramWithoutStatusFile) {
  struct Case {
    const char* name;
    std::string_view band;
    std::string_view command;
    std::string_view file;
    std::string_view answer;  // "" means the program leaves no file
    bool on;
  };
  // With no status file, each call runs exactly one status command and reads its answer file. Only
  // the first line counts, so "ON\nOFF\n" is on; a missing file is off; band "11a" selects the 5
  // GHz command.
  const Case cases[] = {
      {"2.4 GHz up", "bgn", kStatus24, "/tmp/wlg_status", "Up\n", true},
      {"2.4 GHz off", "bgn", kStatus24, "/tmp/wlg_status", "OFF\n", false},
      {"5 GHz on, any other band text", "11a", kStatus5, "/tmp/wla_status", "ON\nOFF\n", true},
      {"no answer file", "bgn", kStatus24, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    root.simulate({SimAnswer{c.command, c.file, c.answer, ""}});
    EXPECT_EQ(radio_is_on(c.band), c.on);
    EXPECT_EQ(root.journal(), "shell\t" + std::string(c.command) + "\n");
  }
}

TEST(RadioCurrentChannel, OffRadioGivesHiddenChannel) {
  TestRoot root;
  root.write("/tmp/WLAN_2G_status", "OFF");
  root.write("/tmp/WLAN_5G_status", "OFF");
  // While a radio is off, its channel is the prefix's hidden_channel setting and no channel
  // command runs.
  root.set("wl_hidden_channel", "11");
  root.set("wla_hidden_channel", "149");
  EXPECT_EQ(radio_current_channel("wl_"), 11);
  EXPECT_EQ(radio_current_channel("wla_"), 149);
  EXPECT_EQ(root.journal(), "");
}

TEST(RadioCurrentChannel, OnRadioAsksForTheChannel) {
  struct Case {
    const char* name;
    std::string_view prefix;
    std::string_view command;
    std::string_view file;
    std::string_view answer;
    int channel;
  };
  // "wla_" picks the 5 GHz channel command and any other prefix, even "wlg1_", picks the 2.4 GHz
  // one. The mark picks 44 from a list, and no answer file gives channel 0.
  const Case cases[] = {
      {"2.4 GHz plain number", "wl_", kChannel24, "/tmp/wlg_channel", "  6\n", 6},
      {"5 GHz primary marked", "wla_", kChannel5, "/tmp/wla_channel", "36 40 44(p) 48\n", 44},
      {"any other prefix is 2.4 GHz", "wlg1_", kChannel24, "/tmp/wlg_channel", "1\n", 1},
      {"no answer file", "wla_", kChannel5, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    root.write("/tmp/WLAN_2G_status", "ON");
    root.write("/tmp/WLAN_5G_status", "ON");
    root.set("wl_hidden_channel", "11");
    root.set("wla_hidden_channel", "149");
    root.simulate({SimAnswer{c.command, c.file, c.answer, ""}});
    EXPECT_EQ(radio_current_channel(c.prefix), c.channel);
    EXPECT_EQ(root.journal(), "shell\t" + std::string(c.command) + "\n");
  }
}

TEST(RadioCurrentChannel, MarkBeyondTheLineLimitIsNotSeen) {
  TestRoot root;
  root.write("/tmp/WLAN_5G_status", "ON");
  // The mark starts more than kChannelLineMax characters in, past the read limit, so only the
  // leading 36 is seen.
  std::string line = "36" + std::string(kChannelLineMax, ' ') + "44(p)\n";
  root.simulate({SimAnswer{kChannel5, "/tmp/wla_channel", line, ""}});
  EXPECT_EQ(radio_current_channel("wla_"), 36);
}

TEST(DfsChannelInUse, ByCountryAndChannel) {
  struct Case {
    std::string_view country;
    std::string_view channel_answer;  // "" leaves the channel unreadable
    bool dfs;
  };
  // DFS depends on the country setting and the 5 GHz channel. For "21", 100 and 140 are DFS while
  // 60 and 149 are not. For "10", 52 and 60 are DFS, 48 and 144 are not, and an unreadable channel
  // also counts as DFS.
  const Case cases[] = {
      {"21", "60\n", false},  {"21", "100\n", true},  {"21", "140\n", true},
      {"21", "149\n", false}, {"10", "52\n", true},   {"10", "60\n", true},
      {"10", "48\n", false},  {"10", "144\n", false}, {"10", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + std::string(c.channel_answer));
    TestRoot root;
    root.write("/tmp/WLAN_5G_status", "ON");
    root.set("wl_country", c.country);
    root.simulate({SimAnswer{kChannel5, c.channel_answer.empty() ? "" : "/tmp/wla_channel",
                             c.channel_answer, ""}});
    EXPECT_EQ(dfs_channel_in_use(), c.dfs);
  }
}

TEST(WdsActive, BaseStationOnARadioThatIsOn) {
  struct Case {
    const char* name;
    std::string_view wds24, basic24, wds5, basic5, radio24, radio5;
    bool active;
  };
  // WDS is active when a band has it enabled, that band's repeater_basic setting is "0" and that
  // band's radio is on. So a 5 GHz base station counts while the 2.4 GHz radio is off, but not
  // while its own radio is off.
  const Case cases[] = {
      {"2.4 GHz base station", "1", "0", "0", "0", "ON", "OFF", true},
      {"2.4 GHz repeater", "1", "1", "0", "0", "ON", "ON", false},
      {"2.4 GHz radio off, 5 GHz base station", "1", "0", "1", "0", "OFF", "ON", true},
      {"5 GHz base station, radio off", "0", "0", "1", "0", "ON", "OFF", false},
      {"5 GHz repeater", "0", "0", "1", "1", "ON", "ON", false},
      {"WDS off", "0", "0", "0", "0", "ON", "ON", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    root.set("wds_endis_fun", c.wds24);
    root.set("wds_repeater_basic", c.basic24);
    root.set("wla_wds_endis_fun", c.wds5);
    root.set("wds_repeater_basic_a", c.basic5);
    root.write("/tmp/WLAN_2G_status", c.radio24);
    root.write("/tmp/WLAN_5G_status", c.radio5);
    EXPECT_EQ(wds_active(), c.active);
  }
}

}  // namespace
}  // namespace orvik::template_
