/*
 * Reads, parses, formats and rewrites the port mapping list file. load_port_mappings reads at most
 * 64 KiB and parses each line with parse_port_mapping, skipping the lines it rejects.
 * port_mapping_line gives a line back in the same shape. save_port_mappings writes all lines to a
 * side file, renames it over the list and then restarts the firewall. Fields longer than their
 * limits are cut on reading, except the description, which is dropped.
 */
#include "soap/port_mapping_list.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <array>

#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::soap {
namespace {

// Longer lines are skipped whole.
constexpr std::size_t kLineMax = 255;
constexpr std::size_t kShortFieldMax = 7;
constexpr std::size_t kClientMax = 31;
constexpr std::size_t kFileMax = 64 * 1024;

std::string cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

}  // namespace

std::optional<PortMapping> parse_port_mapping(std::string_view line) {
  // A line must end in ';' followed by kPortMappingEnd; both are removed before the fields are
  // split.
  if (line.size() > kLineMax || !line.ends_with(std::string(";") + std::string(kPortMappingEnd))) return std::nullopt;
  line.remove_suffix(kPortMappingEnd.size() + 1);
  std::array<std::string_view, 6> f;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::size_t semi = line.find(';');
    // The first five fields need a semicolon after them. The sixth ends at a further semicolon if
    // there is one, and what follows is ignored: "YES;TCP;80;8080;host;a;b" gives description "a".
    if (i + 1 < f.size() && semi == std::string_view::npos) return std::nullopt;
    f[i] = line.substr(0, semi);
    line = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
  }
  PortMapping m;
  // Comparing four bytes includes the terminator, so only "YES" in any case enables the entry:
  // "yes" counts, but "YESX" and "NO" do not.
  m.enabled = strncasecmp(std::string(f[0]).c_str(), "YES", 4) == 0;
  m.protocol = cut(f[1], kShortFieldMax);
  m.internal_port = cut(f[2], kShortFieldMax);
  m.external_port = cut(f[3], kShortFieldMax);
  m.client = cut(f[4], kClientMax);
  // A description over 64 characters becomes empty instead of being cut.
  m.description = f[5].size() > kMappingDescriptionMax ? std::string() : std::string(f[5]);
  return m;
}

std::optional<std::vector<PortMapping>> load_port_mappings() {
  // A missing file gives an empty list, not an error.
  if (!platform::exists(kPortMappingFile)) return std::vector<PortMapping>{};
  const std::optional<std::string> text = core::read_file_head(kPortMappingFile, kFileMax);
  if (!text) return std::nullopt;
  std::vector<PortMapping> list;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Malformed lines are skipped silently, including a last line cut short by the 64 KiB read.
    if (auto m = parse_port_mapping(line)) list.push_back(std::move(*m));
  }
  return list;
}

// Fields are written as they stand, so a line over 255 characters or a description over 64 would
// not read back the same.
std::string port_mapping_line(const PortMapping& m) {
  return std::string(m.enabled ? "YES" : "NO") + ";" + m.protocol + ";" + m.internal_port + ";" + m.external_port +
         ";" + m.client + ";" + m.description + ";" + std::string(kPortMappingEnd) + "\n";
}

bool save_port_mappings(const std::vector<PortMapping>& mappings) {
  std::string text;
  for (const PortMapping& m : mappings) text += port_mapping_line(m);
  // Written beside the list and moved over it: the UPnP service never reads
  // half a list.
  const std::string fresh = std::string(kPortMappingFile) + ".new";
  // On a failed write or rename the side file is removed and false is returned before the firewall
  // is touched, so the old list stays in place.
  if (!core::write_text_file(text, fresh)) {
    ::unlink(platform::host_path(fresh).c_str());
    return false;
  }
  if (::rename(platform::host_path(fresh).c_str(), platform::host_path(kPortMappingFile).c_str()) != 0) {
    ::unlink(platform::host_path(fresh).c_str());
    return false;
  }
  // Runs only after the rename, so the firewall applies the complete new list.
  core::run_shell("/usr/sbin/firewall-svc restart");
  return true;
}

}  // namespace orvik::soap
