/*
 * Tests the radio readers in three ways. The pure parsers run on text. The readers run against a
 * TestRoot whose simulated radio program gives set answers and whose journal records each command.
 * The readers also run against a root made from the device image. Many cases first put stale text
 * into the answer files, so a correct result shows that the reader used the program's output and
 * not the file.
 */
#include "template/state/state_radio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "template/state/state_test_root.h"

namespace orvik::template_ {
namespace {

using testing::SimAnswer;
using testing::TestRoot;

// These must match the commands in state_radio.cc exactly: the simulator answers by command text,
// and the journal is compared with them.
constexpr std::string_view kStatus24 = "wlan radio 11g --status";
constexpr std::string_view kStatus5 = "wlan radio 11a --status";
constexpr std::string_view kChannel24 = "wlan radio 11g --channel";
constexpr std::string_view kChannel5 = "wlan radio 11a --channel";
// Cases with this exit status expect the answer file to be left as it was, which is how a program
// that could not be run is treated.
constexpr int kCannotStart = 127;

TEST(RadioStatusText, OnOrUpAtTheStart) {
  // The match is a case-sensitive prefix, so a leading blank, lower case or "UP" all read as off.
  const std::pair<std::string_view, bool> cases[] = {
      {"ON", true},  {"Up since 3 min", true}, {"OFF", false},
      {"", false},   {" ON", false},           {"on", false},
      {"UP", false}, {"Down", false},
  };
  for (auto [line, on] : cases) EXPECT_EQ(radio_status_says_on(line), on) << line;
}

TEST(ChannelText, MarkedNumberOrLeadingNumber) {
  // In "7 8(p) 9(p)" the first mark is found and the digits before it are walked back over, giving
  // 8. "(p)" has no digits before it and gives 0. A line without a mark falls back to its leading
  // number, so "auto" gives 0.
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
  EXPECT_TRUE(radio_is_on("bgn"));
  EXPECT_FALSE(radio_is_on("a"));
  EXPECT_EQ(root.journal(), "") << "no radio command while the service keeps the status";
}

// The answer is the program's own output, never what another request left
// in the answer file; the file is rewritten with it for the device's other
// programs, and left alone when the program cannot be run.
TEST(RadioIsOn, AsksTheRadioProgramWithoutStatusFile) {
  struct Case {
    const char* name;
    std::string_view band;
    std::string_view command;
    std::string_view file;
    std::string_view output;
    int status;
    bool on;
    std::string_view file_after;
  };
  // This text is written into the answer file before each call; only the case that cannot run the
  // program should still find it there.
  constexpr std::string_view kStale = "stale answer of another request\n";
  const Case cases[] = {
      {"2.4 GHz up", "bgn", kStatus24, "/tmp/wlg_status", "Up\n", 0, true, "Up\n"},
      {"2.4 GHz off", "bgn", kStatus24, "/tmp/wlg_status", "OFF\n", 0, false, "OFF\n"},
      {"5 GHz on, any other band text", "11a", kStatus5, "/tmp/wla_status", "ON\nOFF\n", 0, true,
       "ON\nOFF\n"},
      {"no output", "bgn", kStatus24, "/tmp/wlg_status", "", 0, false, ""},
      {"program cannot be run", "bgn", kStatus24, "/tmp/wlg_status", "", kCannotStart, false,
       kStale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    root.write(c.file, kStale);
    root.simulate({SimAnswer{c.command, "", "", c.output, c.status}});
    EXPECT_EQ(radio_is_on(c.band), c.on);
    EXPECT_EQ(root.journal(), "read\t" + std::string(c.command) + "\n");
    EXPECT_EQ(root.read(c.file), c.file_after);
    // The file is replaced in one step: no half-made copy stays beside it.
    const std::string name = root.host(c.file).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(root.host("/tmp"))) {
      const std::string other = entry.path().filename().string();
      EXPECT_TRUE(other == name || !other.starts_with(name)) << other;
    }
  }
}

// The stale file says ON while the program says OFF, so reading the file would give true.
TEST(RadioIsOn, StaleOnAnswerOfAnotherRequestIsNotRead) {
  TestRoot root;
  root.write("/tmp/wla_status", "ON\n");
  root.simulate({SimAnswer{kStatus5, "", "", "OFF\n"}});
  EXPECT_FALSE(radio_is_on("a"));
}

TEST(RadioCurrentChannel, OffRadioGivesHiddenChannel) {
  TestRoot root;
  root.write("/tmp/WLAN_2G_status", "OFF");
  root.write("/tmp/WLAN_5G_status", "OFF");
  root.set("wl_hidden_channel", "11");
  root.set("wla_hidden_channel", "149");
  // An off radio reports its configured hidden channel and runs no command, so the journal stays
  // empty.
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
    std::string_view output;
    int status;
    int channel;
  };
  // In the "only the first line counts" case the answer starts with a line end, so the first line
  // is empty and gives 0 even though 44(p) follows.
  const Case cases[] = {
      {"2.4 GHz plain number", "wl_", kChannel24, "/tmp/wlg_channel", "  6\n", 0, 6},
      {"5 GHz primary marked", "wla_", kChannel5, "/tmp/wla_channel", "36 40 44(p) 48\n", 0, 44},
      {"any other prefix is 2.4 GHz", "wlg1_", kChannel24, "/tmp/wlg_channel", "1\n", 0, 1},
      {"only the first line counts", "wla_", kChannel5, "/tmp/wla_channel", "\n44(p)\n", 0, 0},
      {"no output", "wla_", kChannel5, "/tmp/wla_channel", "", 0, 0},
      {"program cannot be run", "wla_", kChannel5, "/tmp/wla_channel", "", kCannotStart, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRoot root;
    root.write("/tmp/WLAN_2G_status", "ON");
    root.write("/tmp/WLAN_5G_status", "ON");
    // After the call the file holds this case's output; it keeps this text only when the program
    // could not run.
    root.write(c.file, "149(p)\n");  // another request's answer
    root.set("wl_hidden_channel", "11");
    root.set("wla_hidden_channel", "149");
    root.simulate({SimAnswer{c.command, "", "", c.output, c.status}});
    EXPECT_EQ(radio_current_channel(c.prefix), c.channel);
    EXPECT_EQ(root.journal(), "read\t" + std::string(c.command) + "\n");
    EXPECT_EQ(root.read(c.file), c.status == kCannotStart ? "149(p)\n" : c.output);
  }
}

TEST(RadioCurrentChannel, MarkBeyondTheLineLimitIsNotSeen) {
  TestRoot root;
  root.write("/tmp/WLAN_5G_status", "ON");
  // Only 255 characters of the first line are read, which here are "36" and 253 blanks. The mark
  // is cut off, so the leading 36 is the answer.
  std::string line = "36" + std::string(kChannelLineMax, ' ') + "44(p)\n";
  root.simulate({SimAnswer{kChannel5, "", "", line}});
  EXPECT_EQ(radio_current_channel("wla_"), 36);
}

TEST(DfsChannelInUse, ByCountryAndChannel) {
  struct Case {
    std::string_view country;
    std::string_view channel_answer;  // "" leaves the channel unknown
    bool dfs;
  };
  // Country 21 needs radar detection only on channels 100 to 140, and any other country on 52 to
  // 140. So 60 differs between the two, and 144 is outside both. An empty answer leaves the
  // channel at 0, which counts as in use.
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
    root.simulate({SimAnswer{kChannel5, "", "", c.channel_answer}});
    EXPECT_EQ(dfs_channel_in_use(), c.dfs);
  }
}

TEST(WdsActive, BaseStationOnARadioThatIsOn) {
  struct Case {
    const char* name;
    std::string_view wds24, basic24, wds5, basic5, radio24, radio5;
    bool active;
  };
  // The 2.4 GHz pair is checked first. When its radio is off, the 5 GHz pair still decides. A
  // repeater (basic 1) never counts on either band.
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

// Against the simulator of a root made from the device image, which answers
// the radio program from sim/radio-11g-status, sim/radio-11a-status,
// sim/radio-11g-channel and sim/radio-11a-channel.
TEST(RadioReadersOnDeviceImage, ShippedFixturesBothRadiosOn) {
  // The expected channels and file contents come from the image's sim files, which the simulator
  // answers from.
  TestRoot root(testing::kDeviceImage);
  EXPECT_TRUE(radio_is_on("bgn"));
  EXPECT_TRUE(radio_is_on("a"));
  EXPECT_EQ(radio_current_channel("wl_"), 6);
  EXPECT_EQ(radio_current_channel("wla_"), 36);
  EXPECT_FALSE(dfs_channel_in_use());
  EXPECT_EQ(root.read("/tmp/wlg_status"), "ON\n");
  EXPECT_EQ(root.read("/tmp/wlg_channel"), "6\n");
  EXPECT_EQ(root.read("/tmp/wla_channel"), "36(p) 40 44 48\n");
}

TEST(RadioReadersOnDeviceImage, AnswersFollowTheSimulatorFiles) {
  struct Case {
    const char* name;
    // The simulator's files; nullptr: the file is missing.
    const char* status24;
    const char* status5;
    const char* channel24;
    const char* channel5;
    bool on24, on5;
    int channel24_read, channel5_read;
    bool dfs;
  };
  // With the status answers missing, both radios are off and the hidden channels 11 and 149 are
  // read; 149 lies outside 52 to 140, so DFS is false. With no channel answer the channel is 0, so
  // DFS is true.
  const Case cases[] = {
      {"status files missing: radios off, hidden channels", nullptr, nullptr, "1\n", "100\n", false,
       false, 11, 149, false},
      {"on with a radar channel marked among others", "ON\n", "Up\n", " 1\n", "52 56 60(p) 64\n",
       true, true, 1, 60, true},
      {"on without a channel answer", "ON\n", "ON\n", nullptr, nullptr, true, true, 0, 0, true},
      {"an answer that is not ON or Up is off", "OFF\n", "on\n", "6\n", "36\n", false, false, 11,
       149, false},
  };
  // One root serves every case. Each case rewrites or removes the four simulator files and clears
  // the journal, so only its own commands are compared.
  TestRoot root(testing::kDeviceImage);
  root.set("wl_hidden_channel", "11");
  root.set("wla_hidden_channel", "149");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<std::string_view, const char*> files[] = {
        {"/sim/radio-11g-status", c.status24},
        {"/sim/radio-11a-status", c.status5},
        {"/sim/radio-11g-channel", c.channel24},
        {"/sim/radio-11a-channel", c.channel5},
    };
    for (auto [file, text] : files) {
      if (text) {
        root.write(file, text);
      } else {
        root.remove(file);
      }
    }
    root.clear_journal();
    EXPECT_EQ(radio_is_on("bgn"), c.on24);
    EXPECT_EQ(radio_is_on("a"), c.on5);
    EXPECT_EQ(radio_current_channel("wl_"), c.channel24_read);
    EXPECT_EQ(radio_current_channel("wla_"), c.channel5_read);
    EXPECT_EQ(dfs_channel_in_use(), c.dfs);

    // radio_is_on asks for one status per band. radio_current_channel asks for the status again,
    // and for the channel only when the radio is on. dfs_channel_in_use repeats the 5 GHz pair
    // through radio_current_channel.
    std::string asked = "read\twlan radio 11g --status\nread\twlan radio 11a --status\n";
    asked += "read\twlan radio 11g --status\n";
    if (c.on24) asked += "read\twlan radio 11g --channel\n";
    asked += "read\twlan radio 11a --status\n";
    if (c.on5) asked += "read\twlan radio 11a --channel\n";
    asked += "read\twlan radio 11a --status\n";
    if (c.on5) asked += "read\twlan radio 11a --channel\n";
    EXPECT_EQ(root.journal(), asked);
    // Copies for the device's other programs; an absent answer is "OFF".
    EXPECT_EQ(root.read("/tmp/wla_status"), c.status5 ? c.status5 : "OFF\n");
    // The channel file is rewritten only when the 5 GHz radio is on, since an off radio never asks
    // for the channel.
    if (c.on5) {
      EXPECT_EQ(root.read("/tmp/wla_channel"), c.channel5 ? c.channel5 : "");
    }
  }
}

}  // namespace
}  // namespace orvik::template_
