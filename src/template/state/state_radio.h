// The radios: on or off, the channel in use, WDS and DFS. The readers ask the
// radio control program "wlan", read its answer from its output and keep a
// copy in a file under /tmp for the device's other programs.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvik::template_ {

// A channel answer is read from this many characters of its first line.
inline constexpr std::size_t kChannelLineMax = 255;

// band "bgn" is the 2.4 GHz radio, any other text the 5 GHz radio. The
// status file kept by the wireless service is used when it exists;
// otherwise the radio program is asked.
bool radio_is_on(std::string_view band);

// prefix "wla_" is the 5 GHz radio, any other text the 2.4 GHz radio. A
// radio that is off reports its configured hidden channel; 0 when the
// channel answer cannot be read.
int radio_current_channel(std::string_view prefix);

// A WDS link is configured as a base station on a radio that is on.
bool wds_active();

// The 5 GHz radio is on a channel that needs radar detection, or its
// channel is unknown.
bool dfs_channel_in_use();

// The first line of a radio status answer says the radio is on.
bool radio_status_says_on(std::string_view first_line);

// The channel of a channel answer line: the number right before "(p)" when
// the line marks one, otherwise the number at its start.
int channel_from_line(std::string_view line);

}  // namespace orvik::template_
