/*
 * Lookup tables and normalisers for the wireless settings: region names and numbers, 2.4 GHz and 5
 * GHz channel lists by region and bandwidth, the mode words each band may offer, and the config
 * key and code a mode word stores. Regions arrive as the stored decimal text, and region_number
 * turns that into the number the tables match on. Lists are comma-separated strings searched by
 * list_has and cut by first_entry. Channel and mode input is checked against them and falls back
 * to a listed or automatic value when absent.
 */
#include "soap/soap_wlan_tables.h"

#include <charconv>
#include <span>

namespace orvik::soap {
namespace {

// The region names are the app's own spellings, the Iran row without its
// closing parenthesis included.
constexpr std::array<WlanRegion, 23> kRegions{{
    {"Africa", {"ZA"}, 0},
    {"Asia", {"SG"}, 1},
    {"Australia", {"AU"}, 2},
    {"Europe", {"GB"}, 4},
    {"Israel", {"IL"}, 5},
    {"Japan", {"JP"}, 6},
    {"Korea", {"KR2"}, 7},
    {"Mexico", {"MX"}, 8},
    {"South America", {"UY"}, 9},
    {"Russia", {"RU"}, 19},
    {"United States", {"US"}, 10},
    {"North America", {"NA"}, 10},
    {"Canada", {"CA"}, 3},
    {"China", {"CN"}, 11},
    {"India", {"IN"}, 12},
    {"Malaysia", {"MY"}, 13},
    {"Middle East(Algeria/Syria/Yemen)", {"DZ", "SY", "YE"}, 14},
    {"Middle East(Iran/Lebanon/Qatar", {"IR", "LB", "QA"}, 15},
    {"Middle East(Turkey/Egypt/Tunisia/Kuwait)", {"TY", "EG", "TN", "KW"}, 16},
    {"Middle East(Saudi Arabia)", {"SA"}, 17},
    {"Middle East(United Arab Emirates)", {"AE"}, 18},
    {"Singapore", {"SG"}, 20},
    {"Taiwan", {"TW"}, 21},
}};

// The "Auto" entry matches only that exact spelling in list_has. Either way automatic_as_zero
// stores automatic as "0".
constexpr std::string_view kChannels24Short = "Auto,1,2,3,4,5,6,7,8,9,10,11";
constexpr std::string_view kChannels24Long = "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13";
// Regions limited to channels 1-11 on 2.4 GHz.
constexpr std::array<int, 4> kShort24Regions{3, 8, 10, 12};

// Indexes Channels5::lists, so the order must stay HT20, HT40, HT80.
enum Bandwidth { kHt20, kHt40, kHt80 };

// One row of the 5 GHz channel table: the regions it serves and the list
// per bandwidth.
struct Channels5 {
  // Unused entries are 0, which is also Africa's number; without region_count, every short row
  // would match region 0.
  std::array<int, 8> regions;  // the first region_count are used
  int region_count;
  std::array<std::string_view, 3> lists;  // HT20, HT40, HT80
};

constexpr std::string_view kLow = "36,40,44,48";
constexpr std::string_view kEuropeHt20 = "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136,140";
constexpr std::string_view kEuropeHt40 = "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136";
constexpr std::string_view kEuropeHt80 = "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128";
constexpr std::string_view kLowAndMiddle = "36,40,44,48,52,56,60,64";
constexpr std::string_view kRussiaHt20 = "36,40,44,48,52,56,60,64,132,136,140";
constexpr std::string_view kRussiaHt40 = "36,40,44,48,52,56,60,64,132,136";
constexpr std::string_view kLowAndHighAll = "36,40,44,48,149,153,157,161,165";
constexpr std::string_view kLowAndHigh = "36,40,44,48,149,153,157,161";
constexpr std::string_view kHighAll = "149,153,157,161,165";
constexpr std::string_view kHigh = "149,153,157,161";
constexpr std::string_view kTaiwanHt20 = "56,60,64,149,153,157,161,165";
constexpr std::string_view kTaiwanHt40 = "60,64,149,153,157,161";

// The first row holding the region wins. An empty string means no channel at that bandwidth:
// region 0 has none at HT40, and region 14 has none at all.
constexpr std::array<Channels5, 10> kChannels5{{
    {{4, 6}, 2, {kEuropeHt20, kEuropeHt40, kEuropeHt80}},
    {{12}, 1, {kLowAndMiddle, kLowAndMiddle, kLowAndMiddle}},
    {{19}, 1, {kRussiaHt20, kRussiaHt40, kLowAndMiddle}},
    {{0, 5, 16, 17}, 4, {kLow, "", ""}},
    {{1, 2, 3, 8, 9, 10, 13, 20}, 8, {kLowAndHighAll, kLowAndHigh, kLowAndHigh}},
    {{7}, 1, {kLowAndHigh, kLowAndHigh, kLowAndHigh}},
    {{11, 15}, 2, {kHighAll, kHigh, kHigh}},
    {{14}, 1, {"", "", ""}},
    {{18}, 1, {kLow, kLow, kLow}},
    {{21}, 1, {kTaiwanHt20, kTaiwanHt40, kHigh}},
}};

// Regions held to HT20 and to the first mode on 5 GHz: numbers whose text
// starts with '0' or '5', and these.
constexpr std::array<std::string_view, 2> kNarrowRegions{"16", "17"};
constexpr std::string_view kNoWideModesRegion = "14";

// Matches by text prefix, so "05" and "50" count as narrow as well as "0" and "5", while 16 and 17
// must match exactly.
bool narrow_region(std::string_view country) {
  if (country.starts_with('0') || country.starts_with('5')) return true;
  for (std::string_view r : kNarrowRegions)
    if (country == r) return true;
  return false;
}

// "10" gives 10; "", "10a" and "-1" give nullopt.
std::optional<int> region_number(std::string_view country) {
  int n = 0;
  const char* end = country.data() + country.size();
  auto [ptr, ec] = std::from_chars(country.data(), end, n);
  if (country.empty() || ec != std::errc() || ptr != end || country[0] == '-') return std::nullopt;
  return n;
}

// Plain ASCII, independent of the locale.
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct ModeRow {
  std::string_view word;
  std::string_view code;
};
constexpr std::array<ModeRow, 5> kModeCodes24{{
    {"54Mbps", "1"}, {"347Mbps", "2"}, {"192Mbps", "7"}, {"400Mbps", "8"}, {"867Mbps", "9"},
}};
constexpr std::array<ModeRow, 5> kModeCodes5{{
    {"347Mbps", "1"}, {"800Mbps", "2"}, {"192Mbps", "7"}, {"400Mbps", "8"}, {"867Mbps", "9"},
}};
// The word that always sets the 5 GHz mode key, whichever band is asked.
constexpr ModeRow k5GOnlyMode{"270Mbps_5G", "3"};
constexpr std::string_view kModeKey24 = "wl_simple_mode";
constexpr std::string_view kModeKey5 = "wla_simple_mode";
// 2.4 GHz words not in the table: the code follows the channel.
constexpr std::string_view kModeCodeAutoChannel = "6";
constexpr std::string_view kModeCodeLowChannel = "3";   // 1-6
constexpr std::string_view kModeCodeHighChannel = "5";  // above 6
constexpr int kLastLowChannel = 6;
constexpr std::string_view kModeCodeOther5 = "3";

// The first comma-separated entry.
std::string_view first_entry(std::string_view list) { return list.substr(0, list.find(',')); }

// Always keeps the last character, so "006" becomes "6" and "000" becomes "0".
std::string drop_leading_zeros(std::string_view text) {
  std::size_t start = 0;
  while (start + 1 < text.size() && text[start] == '0') ++start;
  return std::string(text.substr(start));
}

// "AUTO" in any case (the 2.4 GHz list's "Auto" too) is stored as "0".
std::string automatic_as_zero(std::string text) { return same_word(text, "AUTO") ? "0" : text; }

}  // namespace

// Case-insensitive for ASCII letters only; texts of different lengths never match.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Rows are tried in table order against the name and then each code, so "SG", listed under both
// Asia and Singapore, finds Asia. Empty code slots are skipped so that an empty text cannot match
// them.
const WlanRegion* region_by_text(std::string_view text) {
  for (const WlanRegion& row : kRegions) {
    if (same_word(row.name, text)) return &row;
    for (std::string_view code : row.codes)
      if (!code.empty() && same_word(code, text)) return &row;
  }
  return nullptr;
}

// The first row with the number wins: 10 names "United States", never "North America".
std::optional<std::string_view> region_name(std::string_view country) {
  const std::optional<int> n = region_number(country);
  if (!n) return std::nullopt;
  for (const WlanRegion& row : kRegions)
    if (row.number == *n) return row.name;
  return std::nullopt;
}

// Text that does not parse gives nullopt, which equals none of the numbers, so it gets the
// 13-channel list.
std::string_view channel_list_24(std::string_view country) {
  const std::optional<int> n = region_number(country);
  for (int r : kShort24Regions)
    if (n == r) return kChannels24Short;
  return kChannels24Long;
}

std::string_view channel_list_5(std::string_view country, std::string_view simple_mode) {
  Bandwidth bw = kHt40;
  // Narrow regions and simple modes 1, 2 and 7 force HT20, mode 9 takes HT80, and anything else
  // HT40. For example, region "4" with mode "9" gives kEuropeHt80, while "05" is narrow and region
  // 5 gives kLow.
  if (narrow_region(country) || simple_mode == "1" || simple_mode == "2" || simple_mode == "7") bw = kHt20;
  else if (simple_mode == "9") bw = kHt80;
  const std::optional<int> n = region_number(country);
  if (!n) return "";
  for (const Channels5& row : kChannels5)
    for (int r : std::span(row.regions).first(static_cast<std::size_t>(row.region_count)))
      if (r == *n) return row.lists[bw];
  return "";
}

// Compares whole entries, case-sensitively, so "1" does not match "11".
bool list_has(std::string_view list, std::string_view entry) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == entry) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

std::string normalise_channel_24(std::string_view text, std::string_view list) {
  std::string channel = drop_leading_zeros(text);
  // An unlisted channel becomes automatic. With the 11-channel list, "013" becomes "13", is not
  // listed, and is stored as "0".
  if (!list_has(list, channel)) channel = "0";
  return automatic_as_zero(std::move(channel));
}

std::string normalise_channel_5(std::string_view text, std::string_view list, std::string_view firmware_region) {
  std::string channel = drop_leading_zeros(text);
  if (!list_has(list, channel)) {
    // The fallback is 153 for an NA or US firmware region and 44 otherwise. If that is not listed
    // either, the list's first entry is used. Taiwan at HT40 outside NA gives "60"; with an empty
    // list the fallback stays.
    channel = (firmware_region == "NA" || firmware_region == "US") ? "153" : "44";
    if (!list_has(list, channel) && !list.empty()) channel = first_entry(list);
  }
  return automatic_as_zero(std::move(channel));
}

// Sectype "2" limits 2.4 GHz to the first mode word.
std::string_view supported_modes_24(std::string_view sectype_24) {
  return sectype_24 == "2" ? "54Mbps" : "54Mbps,347Mbps,800Mbps";
}

std::string_view supported_modes_5(std::string_view country, std::string_view sectype_5) {
  // The sectype check comes first, so these sectypes give no modes even in a narrow region; the
  // exact text "14" gives none after that.
  if (sectype_5 == "6" || sectype_5 == "3" || sectype_5 == "2") return "";
  if (narrow_region(country)) return "347Mbps";
  if (country == kNoWideModesRegion) return "";
  return "347Mbps,800Mbps,1733Mbps";
}

// A listed word is kept. Otherwise the default is used when the list is empty or contains it, else
// the list's first entry.
std::string normalise_mode(std::string_view word, std::string_view list, std::string_view default_word) {
  if (list_has(list, word)) return std::string(word);
  if (list.empty() || list_has(list, default_word)) return std::string(default_word);
  return std::string(first_entry(list));
}

std::string_view mode_word_24(std::string_view simple_mode) {
  if (simple_mode == "1") return "54Mbps";
  if (simple_mode == "2") return "347Mbps";
  return "800Mbps";
}

// Codes 1 and 7 give the first word, 2 and 8 the second, and any other code, empty included, the
// widest.
std::string_view mode_word_5(std::string_view simple_mode) {
  if (simple_mode == "1" || simple_mode == "7") return "347Mbps";
  if (simple_mode == "2" || simple_mode == "8") return "800Mbps";
  return "1733Mbps";
}

ModeSetting mode_setting_24(std::string_view word, int channel) {
  // The 5 GHz-only word is checked first and sets the 5 GHz key. Unknown words take their code
  // from the channel: 0 gives "6", 1-6 give "3", above 6 gives "5".
  if (same_word(word, k5GOnlyMode.word)) return {kModeKey5, k5GOnlyMode.code};
  for (const ModeRow& row : kModeCodes24)
    if (same_word(word, row.word)) return {kModeKey24, row.code};
  if (channel == 0) return {kModeKey24, kModeCodeAutoChannel};
  return {kModeKey24, channel > kLastLowChannel ? kModeCodeHighChannel : kModeCodeLowChannel};
}

ModeSetting mode_setting_5(std::string_view word) {
  if (same_word(word, k5GOnlyMode.word)) return {kModeKey5, k5GOnlyMode.code};
  for (const ModeRow& row : kModeCodes5)
    if (same_word(word, row.word)) return {kModeKey5, row.code};
  // Any word not matched, empty included, stores code "3" under the 5 GHz key.
  return {kModeKey5, kModeCodeOther5};
}

}  // namespace orvik::soap
