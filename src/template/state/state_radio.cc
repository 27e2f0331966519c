#include "template/state/state_radio.h"

#include <optional>
#include <string>

#include "core/config.h"
#include "platform/command_runner.h"
#include "platform/paths.h"
#include "template/state/state_files.h"

namespace orvik::template_ {
namespace {

using core::config_get;
using core::config_match;

// Where each radio's answers come from. The radio program's answers are
// read from its output, so that requests asking at the same time each get
// their own; the answer files are still written for the device's other
// programs.
struct RadioFiles {
  std::string_view service_status;  // kept by the wireless service
  std::string_view status_command;
  std::string_view status_file;
  std::string_view channel_command;
  std::string_view channel_file;
  std::string_view hidden_channel_key;
};

constexpr RadioFiles kRadio24{
    .service_status = "/tmp/WLAN_2G_status",
    .status_command = "wlan radio 11g --status",
    .status_file = "/tmp/wlg_status",
    .channel_command = "wlan radio 11g --channel",
    .channel_file = "/tmp/wlg_channel",
    .hidden_channel_key = "wl_hidden_channel",
};

constexpr RadioFiles kRadio5{
    .service_status = "/tmp/WLAN_5G_status",
    .status_command = "wlan radio 11a --status",
    .status_file = "/tmp/wla_status",
    .channel_command = "wlan radio 11a --channel",
    .channel_file = "/tmp/wla_channel",
    .hidden_channel_key = "wla_hidden_channel",
};

constexpr std::string_view kBand24 = "bgn";
constexpr std::string_view kBand5 = "a";
constexpr std::string_view kPrefix5 = "wla_";
constexpr std::size_t kStatusLineMax = 255;

// Country code under which only channels 100-140 need radar detection.
constexpr std::string_view kCountryNarrowDfs = "21";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first line the radio program answers, cut to `max`; its whole answer
// also replaces `answer_file`. nullopt when the program cannot be run.
std::optional<std::string> ask_radio(std::string_view command, std::string_view answer_file,
                                     std::size_t max) {
  auto output = platform::read_command_output(command);
  if (!output) return std::nullopt;
  replace_state_file(answer_file, *output);
  return std::string(first_line_of(*output, max));
}

}  // namespace

bool radio_status_says_on(std::string_view first_line) {
  return first_line.starts_with("ON") || first_line.starts_with("Up");
}

int channel_from_line(std::string_view line) {
  if (std::size_t mark = line.find("(p)"); mark != std::string_view::npos) {
    std::size_t start = mark;
    while (start > 0 && is_digit(line[start - 1])) --start;
    return leading_number(line.substr(start, mark - start));
  }
  return leading_number(line);
}

bool radio_is_on(std::string_view band) {
  const RadioFiles& radio = band == kBand24 ? kRadio24 : kRadio5;
  auto line = platform::exists(radio.service_status)
                  ? read_first_line(radio.service_status, kStatusLineMax)
                  : ask_radio(radio.status_command, radio.status_file, kStatusLineMax);
  return line && radio_status_says_on(*line);
}

int radio_current_channel(std::string_view prefix) {
  const bool five = prefix == kPrefix5;
  const RadioFiles& radio = five ? kRadio5 : kRadio24;
  if (!radio_is_on(five ? kBand5 : kBand24)) {
    return leading_number(config_get(radio.hidden_channel_key));
  }
  auto line = ask_radio(radio.channel_command, radio.channel_file, kChannelLineMax);
  return line ? channel_from_line(*line) : 0;
}

bool wds_active() {
  if (config_match("wds_endis_fun", "1") && config_match("wds_repeater_basic", "0") &&
      radio_is_on(kBand24)) {
    return true;
  }
  if (config_match("wla_wds_endis_fun", "1") && config_match("wds_repeater_basic_a", "0")) {
    return radio_is_on(kBand5);
  }
  return false;
}

bool dfs_channel_in_use() {
  const int channel = radio_current_channel(kPrefix5);
  if (channel == 0) return true;
  if (config_match("wl_country", kCountryNarrowDfs)) return channel >= 100 && channel <= 140;
  return channel >= 52 && channel <= 140;
}

}  // namespace orvik::template_
