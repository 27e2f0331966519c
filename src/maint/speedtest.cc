// The speed test of the speed-test page: the client runs to its end with
// the traffic shaper opened wide, and the measured figures are stored as the
// new shaper limits.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/config.h"
#include "core/text/processes.h"
#include "maint/operation_work.h"
#include "platform/clock.h"
#include "platform/command_runner.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kResultFile = "/tmp/ookla_speedtest_result";
constexpr std::size_t kResultLineMax = 63;
constexpr std::size_t kFigureMax = 16;
// A test is running when "ps | grep -c ookla" counts this many lines (the
// pipeline's own lines included).
constexpr int kRunningLines = 3;
// The setting that holds the client's configuration address.
constexpr std::string_view kConfigUrlKey = "ookla_config_url";

struct Figures {
  std::string up, down;
};

// The text `skip` characters after the start of `word` in `line`, at most
// kFigureMax characters.
std::string figure_after(std::string_view line, std::size_t word_at, std::size_t skip) {
  if (word_at + skip >= line.size()) return {};
  return std::string(line.substr(word_at + skip, kFigureMax));
}

Figures read_figures() {
  Figures f;
  std::FILE* file = std::fopen(platform::host_path(kResultFile).c_str(), "r");
  if (!file) return f;
  std::array<char, kResultLineMax + 1> buf{};
  while (std::fgets(buf.data(), buf.size(), file)) {
    std::string_view line(buf.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (auto at = line.find("upload"); at != std::string_view::npos) f.up = figure_after(line, at, 8);
    if (auto at = line.find("download"); at != std::string_view::npos) {
      f.down = figure_after(line, at, 10);
      break;
    }
  }
  std::fclose(file);
  return f;
}

// Mbit/s figure of the client as the shaper's kbit/s limit, "%.2f".
std::string shaper_figure(const std::string& text) {
  const float product = static_cast<float>(std::strtod(text.c_str(), nullptr) * 125);
  std::array<char, 64> out{};
  std::snprintf(out.data(), out.size(), "%.2f", static_cast<double>(product));
  return out.data();
}

// A limit may go into a shell line only when it is a plain decimal number
// (or empty): the limits come from settings that forms write.
bool plain_number(std::string_view text) {
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.') return false;
  return true;
}

// The configuration address goes into the client's command line in single
// quotes; anything that could end the quoting or the line is refused.
bool usable_url(std::string_view url) {
  if (url.empty()) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c >= 127 || c == '\'' || c == '\\') return false;
  return true;
}

void restore_shaper(const std::string& up, const std::string& down) {
  if (plain_number(up) && plain_number(down)) {
    platform::run_shell("streamboost setbw " + up + " " + down + "  >/dev/console");
    return;
  }
  const std::array<std::string_view, 4> argv{"streamboost", "setbw", up, down};
  platform::run_argv("/dev/console", platform::kOutputAppend, argv);
}

void run_client() {
  platform::run_shell("cp /tmp/ookla_speedtest_result /tmp/ookla_last_speedtest_result");
  const std::string url(core::config_get(kConfigUrlKey));
  if (!usable_url(url)) {
    platform::console("speed test: no usable configuration address\n");
    return;
  }
  platform::run_shell("/bin/ookla --configurl='" + url + "' > " + std::string(kResultFile));
}

std::string local_time_text() {
  const std::time_t t = platform::now();
  std::tm tm{};
  localtime_r(&t, &tm);
  std::array<char, 64> out{};
  std::strftime(out.data(), out.size(), "%R %b %d, %Y", &tm);
  return out.data();
}

}  // namespace

void run_speed_test() {
  core::config_set("show_speedtest_result", "1");
  if (core::config_match("first_flag", "0")) {
    core::config_set("first_flag", "1");
    core::config_set("first_speedtest_only", "1");
  }
  core::config_unset("speed_cancel");

  if (core::count_processes("ookla", kRunningLines)) return;
  core::config_set("ookla_uplimit", "");
  core::config_set("ookla_downlimit", "");
  platform::sleep_seconds(2);

  if (core::config_match("streamboost_enable", "1")) {
    const bool own_limits = core::config_match("bandwidth_type", "1");
    const std::string up(core::config_get(own_limits ? "uplimit" : "ookla_uplimit"));
    const std::string down(core::config_get(own_limits ? "downlimit" : "ookla_downlimit"));
    platform::run_shell("streamboost setbw 1000000000 1000000000  >/dev/console");
    run_client();
    restore_shaper(up, down);
  } else {
    run_client();
  }

  const Figures f = read_figures();
  const std::string up = shaper_figure(f.up);
  const std::string down = shaper_figure(f.down);
  if (core::config_match("speed_cancel", "1")) {
    core::config_unset("speed_cancel");
    return;
  }
  core::config_set("ookla_uplimit", up == "0.00" ? "" : up);
  core::config_set("ookla_downlimit", down == "0.00" ? "" : down);
  core::config_set("last_speedtest_time", local_time_text());
}

}  // namespace orvik::maint
