/*
 * Checks the region, channel and mode tables only through their public functions, comparing the
 * returned texts or codes with expected ones. Region lookups are tested both ways, from name or
 * code to number and from number to name. Channel lists are tested per region and bandwidth code.
 * The normalisers are tested for how they fold an unlisted channel or mode onto a default or onto
 * the list's first entry. Last come the mode words and the key and code that mode_setting_24 and
 * mode_setting_5 choose for them.
 */
#include "soap/soap_wlan_tables.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

// A row may match by its name or by any of its codes, in any letter case, and the first matching
// row wins, so "SG" finds row 1 before Singapore's row 20.
TEST(WlanTables, RegionsByNameOrCodeIgnoringCase) {
  struct Case {
    std::string_view text;
    int number;  // -1: no region
  } cases[] = {
      {"Europe", 4},        {"gb", 4},
      {"united states", 10}, {"NA", 10},
      {"SG", 1},  // Asia comes before Singapore
      {"Singapore", 20},    {"kr2", 7},
      {"KR", -1},           {"Middle East(Iran/Lebanon/Qatar", 15},
      {"Middle East(Iran/Lebanon/Qatar)", -1},  // the app's name has no ')'
      {"kw", 16},           {"", -1},
  };
  for (const Case& c : cases) {
    const WlanRegion* r = region_by_text(c.text);
    // A null result becomes -1, so found and missing rows compare in one EXPECT, and the streamed
    // text labels a failing case.
    EXPECT_EQ(r ? r->number : -1, c.number) << c.text;
  }
  // region_name maps a stored number back to the row's name; a number with no row and a text that
  // is no number both give nullopt.
  EXPECT_EQ(region_name("10"), "United States");
  EXPECT_EQ(region_name("20"), "Singapore");
  EXPECT_EQ(region_name("22"), std::nullopt);
  EXPECT_EQ(region_name("x"), std::nullopt);
}

TEST(WlanTables, ChannelListsByRegionAndBandwidth) {
  // The 2.4 GHz list depends on the region: region 10 stops at channel 11, while region 4 and an
  // empty country both reach 13.
  EXPECT_EQ(channel_list_24("10"), "Auto,1,2,3,4,5,6,7,8,9,10,11");
  EXPECT_EQ(channel_list_24("4"), "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13");
  EXPECT_EQ(channel_list_24(""), "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13");
  // Each case pairs a region with a mode code; as the code widens the bandwidth, channels drop
  // out, e.g. region 21 goes from eight channels to six to four.
  struct Case {
    std::string_view country, mode, list;
  } cases[] = {
      {"10", "1", "36,40,44,48,149,153,157,161,165"},  // HT20
      {"10", "3", "36,40,44,48,149,153,157,161"},      // HT40
      {"10", "9", "36,40,44,48,149,153,157,161"},      // HT80
      {"4", "2", "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136,140"},
      {"6", "8", "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136"},
      {"4", "9", "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128"},
      {"19", "9", "36,40,44,48,52,56,60,64"},
      {"19", "3", "36,40,44,48,52,56,60,64,132,136"},
      {"0", "9", "36,40,44,48"},  // held to HT20 whatever the mode
      {"16", "3", "36,40,44,48"},
      {"15", "3", "149,153,157,161"},
      {"14", "1", ""},
      {"21", "1", "56,60,64,149,153,157,161,165"},
      {"21", "3", "60,64,149,153,157,161"},
      {"21", "9", "149,153,157,161"},
      {"22", "1", ""},  // no row
      {"", "1", ""},
  };
  // An unknown or empty region gives an empty list, not a fallback; the pair is streamed so a
  // failing row is named.
  for (const Case& c : cases) EXPECT_EQ(channel_list_5(c.country, c.mode), c.list) << c.country << "/" << c.mode;
}

TEST(WlanTables, ChannelNormalisation) {
  // Region 10's list ends at 11, so 12 and 14 fall outside it.
  const std::string_view list24 = channel_list_24("10");
  // Leading zeros are dropped ("06" to "6", "000" to "0"), and any text outside the list,
  // including "Auto" in any case, empty or non-numeric text, is stored as "0".
  struct Case24 {
    std::string_view text, stored;
  } cases24[] = {
      {"06", "6"}, {"6", "6"}, {"11", "11"}, {"14", "0"}, {"12", "0"},
      {"Auto", "0"}, {"AUTO", "0"}, {"0", "0"}, {"000", "0"}, {"", "0"}, {"x", "0"},
  };
  for (const Case24& c : cases24) EXPECT_EQ(normalise_channel_24(c.text, list24), c.stored) << c.text;

  // us40 lacks 165, so these cases show where an unlisted channel lands: 153 for firmware regions
  // "US" and "NA", 44 for "WW". When that default is missing from the list as well, the list's
  // first entry is used, and with an empty list the default is kept.
  const std::string_view us40 = channel_list_5("10", "3");
  struct Case5 {
    std::string_view text, list, firmware, stored;
  } cases5[] = {
      {"165", us40, "US", "153"},  // not in the HT40 list
      {"165", us40, "NA", "153"},
      {"165", us40, "WW", "44"},
      {"0149", us40, "US", "149"},
      {"149", channel_list_5("11", "3"), "WW", "149"},
      {"36", channel_list_5("11", "3"), "WW", "149"},  // neither default: the list's first
      {"36", "", "US", "153"},                          // an empty list keeps the default
  };
  for (const Case5& c : cases5)
    EXPECT_EQ(normalise_channel_5(c.text, c.list, c.firmware), c.stored) << c.text << " in " << c.list;
}

// The offered words depend on the security type and, for 5 GHz, on the region: type "2" narrows
// 2.4 GHz to "54Mbps", types 2, 3 and 6 empty the 5 GHz list, and region 14 offers nothing on 5
// GHz.
TEST(WlanTables, ModeWordsListsAndCodes) {
  EXPECT_EQ(supported_modes_24("4"), "54Mbps,347Mbps,800Mbps");
  EXPECT_EQ(supported_modes_24("2"), "54Mbps");
  EXPECT_EQ(supported_modes_5("10", "4"), "347Mbps,800Mbps,1733Mbps");
  EXPECT_EQ(supported_modes_5("5", "4"), "347Mbps");
  EXPECT_EQ(supported_modes_5("17", "1"), "347Mbps");
  EXPECT_EQ(supported_modes_5("14", "4"), "");
  for (std::string_view sectype : {"2", "3", "6"}) EXPECT_EQ(supported_modes_5("10", sectype), "");

  // A listed word is kept; "600Mbps" falls back to the listed default "800Mbps"; with only
  // "54Mbps" listed, "347Mbps" becomes that first entry.
  EXPECT_EQ(normalise_mode("347Mbps", "54Mbps,347Mbps,800Mbps", kDefaultMode24), "347Mbps");
  EXPECT_EQ(normalise_mode("600Mbps", "54Mbps,347Mbps,800Mbps", kDefaultMode24), "800Mbps");
  EXPECT_EQ(normalise_mode("347Mbps", "54Mbps", kDefaultMode24), "54Mbps");
  EXPECT_EQ(normalise_mode("800Mbps", "", kDefaultMode5), "1733Mbps");

  // One stored code reads differently per band: "7" is "800Mbps" on 2.4 GHz but "347Mbps" on 5
  // GHz, and an empty code shows each band's default.
  struct Word {
    std::string_view code, word24, word5;
  } words[] = {
      {"1", "54Mbps", "347Mbps"}, {"2", "347Mbps", "800Mbps"}, {"7", "800Mbps", "347Mbps"},
      {"8", "800Mbps", "800Mbps"}, {"3", "800Mbps", "1733Mbps"}, {"", "800Mbps", "1733Mbps"},
  };
  for (const Word& w : words) {
    EXPECT_EQ(mode_word_24(w.code), w.word24) << w.code;
    EXPECT_EQ(mode_word_5(w.code), w.word5) << w.code;
  }

  // On 2.4 GHz the code for "800Mbps" depends on the channel: "6" for automatic, "3" on channel 6,
  // "5" on channel 7. Words match in any case, and "270Mbps_5G" goes under wla_simple_mode.
  struct Code {
    std::string_view word;
    int channel;
    std::string_view key, code;
  } codes24[] = {
      {"54mbps", 6, "wl_simple_mode", "1"},   {"347Mbps", 0, "wl_simple_mode", "2"},
      {"867MBPS", 0, "wl_simple_mode", "9"},  {"800Mbps", 0, "wl_simple_mode", "6"},
      {"800Mbps", 6, "wl_simple_mode", "3"},  {"800Mbps", 7, "wl_simple_mode", "5"},
      {"270Mbps_5G", 6, "wla_simple_mode", "3"},
  };
  for (const Code& c : codes24) {
    const ModeSetting m = mode_setting_24(c.word, c.channel);
    EXPECT_EQ(m.key, c.key) << c.word;
    EXPECT_EQ(m.code, c.code) << c.word << " on " << c.channel;
  }
  // mode_setting_5 answers with the 5 GHz key even for a word offered on 2.4 GHz, such as
  // "54Mbps".
  EXPECT_EQ(mode_setting_5("800mbps").code, "2");
  EXPECT_EQ(mode_setting_5("1733Mbps").code, "3");
  EXPECT_EQ(mode_setting_5("192Mbps").code, "7");
  EXPECT_EQ(mode_setting_5("54Mbps").key, "wla_simple_mode");
}

}  // namespace
}  // namespace orvik::soap
