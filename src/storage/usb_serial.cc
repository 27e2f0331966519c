/*
 * Finds a USB disk's serial number in two steps. It first follows the disk's sysfs device link to
 * a SCSI host number. It then reads that host's usb-storage file and takes the text after "Serial
 * Number:". Any step that fails gives "".
 */
#include "storage/usb_serial.h"

#include <unistd.h>

#include <array>

#include "core/text/status_files.h"
#include "platform/paths.h"
#include "storage/tool_output.h"

namespace orvik::storage {
namespace {

constexpr std::size_t kLinkMax = 255;
constexpr std::size_t kHostInfoMax = 4096;
constexpr std::string_view kSerialKey = "Serial Number:";

// The SCSI host number in the device link ("../host2/target2:0:0/2:0:0:0"
// gives "2"); "" when the link or its "target" part is missing.
std::string scsi_host_of(std::string_view disk) {
  std::string link = platform::host_path("/sys/block/" + std::string(disk) + "/device");
  std::array<char, kLinkMax + 1> text{};
  // readlink does not add a terminator, so its count n sets the view's length. An empty host path
  // skips the call and counts as a failure.
  ssize_t n = link.empty() ? -1 : ::readlink(link.c_str(), text.data(), kLinkMax);
  if (n <= 0) return {};
  std::string_view target(text.data(), static_cast<std::size_t>(n));
  std::size_t at = target.find("target");
  if (at == std::string_view::npos) return {};
  // 6 is the length of "target", so "target12:0:0/12:0:0:0" leaves "12:0:0/..." and the cut at ':'
  // leaves "12".
  std::string_view host = target.substr(at + 6);
  host = host.substr(0, host.find(':'));
  // Only a number names a file of the host table.
  if (host.empty() || host.find_first_not_of("0123456789") != std::string_view::npos) return {};
  return std::string(host);
}

std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  // start was found, so a non-blank character exists and end cannot be npos.
  std::size_t end = text.find_last_not_of(kBlanks);
  return text.substr(start, end - start + 1);
}

}  // namespace

std::string usb_serial(std::string_view disk) {
  std::string host = scsi_host_of(disk);
  if (host.empty()) return {};
  std::optional<std::string> info = core::read_file_head("/proc/scsi/usb-storage/" + host, kHostInfoMax);
  if (!info) return {};
  for (std::string_view line : lines_of(*info)) {
    // The key must open the line; an indented "Serial Number:" line is skipped.
    if (!line.starts_with(kSerialKey)) continue;
    // cut_at_line_end drops a CR that lines_of leaves in place, so "Serial Number:  ABC 123 \t\r"
    // gives "ABC 123".
    return std::string(trim_blanks(cut_at_line_end(line.substr(kSerialKey.size()))));
  }
  return {};
}

}  // namespace orvik::storage
