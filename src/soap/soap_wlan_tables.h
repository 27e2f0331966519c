// The app's view of the radios' settings as plain tables: regions, the
// channels each region allows per band and bandwidth, the wireless mode
// words and the codes the radios store for them. Everything here is a pure
// function of the texts it is given; the handlers read the keys.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::soap {

// Equal texts, ignoring the case of ASCII letters.
bool same_word(std::string_view a, std::string_view b);

struct WlanRegion {
  std::string_view name;
  std::array<std::string_view, 4> codes;  // country codes, unused slots empty
  int number;                             // stored in wl_country
};

// The row whose name or one of whose codes equals the text, ignoring case;
// the first such row. nullptr when none does.
const WlanRegion* region_by_text(std::string_view text);

// The name of the first row whose number is the stored region; nullopt when
// the text is no region number.
std::optional<std::string_view> region_name(std::string_view country);

// Channel lists as comma-separated texts, as the app receives them.
// 2.4 GHz: with "Auto" first.
std::string_view channel_list_24(std::string_view country);
// 5 GHz, by region and the bandwidth the mode code selects.
std::string_view channel_list_5(std::string_view country, std::string_view simple_mode);

// True when `entry` is one of the comma-separated entries of `list`.
bool list_has(std::string_view list, std::string_view entry);

// A channel as the app sends it, made one of the band's list; "0" stands
// for automatic selection. `firmware_region` is the first line of the
// firmware's region file (5 GHz default channel).
std::string normalise_channel_24(std::string_view text, std::string_view list);
std::string normalise_channel_5(std::string_view text, std::string_view list, std::string_view firmware_region);

// Mode words the app may choose, comma-separated.
std::string_view supported_modes_24(std::string_view sectype_24);
std::string_view supported_modes_5(std::string_view country, std::string_view sectype_5);

inline constexpr std::string_view kDefaultMode24 = "800Mbps";
inline constexpr std::string_view kDefaultMode5 = "1733Mbps";

// The word itself when the list has it; else the default when the list has
// that; else the list's first entry; with an empty list the default.
std::string normalise_mode(std::string_view word, std::string_view list, std::string_view default_word);

// The word the app shows for a stored mode code.
std::string_view mode_word_24(std::string_view simple_mode);
std::string_view mode_word_5(std::string_view simple_mode);

// The code to store for a mode word (ignoring case) and the key that takes
// it: the band's own key, except the one word that always names the 5 GHz
// key.
struct ModeSetting {
  std::string_view key;
  std::string_view code;
};
// `channel` is the 2.4 GHz channel being stored (0 automatic).
ModeSetting mode_setting_24(std::string_view word, int channel);
ModeSetting mode_setting_5(std::string_view word);

}  // namespace orvik::soap
