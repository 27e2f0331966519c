/*
 * Gives statfs figures for a path. On the device they come straight from statfs; in the sandbox
 * they are parsed from the root's sim/statfs, where each line starts with a path followed by
 * space-separated key=value words.
 */
#include "platform/file_system_stats.h"

#include <sys/statfs.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/paths.h"

namespace orvik::platform {
namespace {

constexpr std::string_view kSandboxStats = "/sim/statfs";

// Unsigned number in C notation (0x for hexadecimal); 0 when not a number.
std::uint64_t number_of(std::string_view text) {
  // Base 0 makes strtoull read 0x10 as 16 and 010 as octal 8. Trailing junk, as in 12k, gives 0,
  // and so does an empty value.
  std::string copy(text);
  char* end = nullptr;
  unsigned long long value = std::strtoull(copy.c_str(), &end, 0);
  return end && *end == '\0' ? value : 0;
}

// The mount point's line of sim/statfs; a missing line or file: the tmpfs.
FileSystemStats sandbox_stats(std::string_view device_path) {
  // Returned for a path that is not listed: the tmpfs magic, 4096-byte blocks and no space.
  FileSystemStats stats{kTmpfsMagic, 4096, 0, 0};
  std::ifstream in(host_path(kSandboxStats));
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest(line);
    std::size_t end = rest.find(' ');
    // The first word must equal the path exactly. A line without a space is compared whole.
    if (rest.substr(0, end) != device_path) continue;
    // A matched line starts from zeros, so keys it leaves out stay 0, e.g. a line with only
    // bsize=4096 gives type 0 and no blocks.
    FileSystemStats found{};
    while (end != std::string_view::npos) {
      rest.remove_prefix(end + 1);
      end = rest.find(' ');
      std::string_view pair = rest.substr(0, end);
      std::size_t eq = pair.find('=');
      // A word without an equals sign is skipped, and unknown keys are ignored.
      if (eq == std::string_view::npos) continue;
      std::string_view key = pair.substr(0, eq);
      std::uint64_t value = number_of(pair.substr(eq + 1));
      if (key == "type") found.type = value;
      else if (key == "bsize") found.block_size = value;
      else if (key == "blocks") found.blocks = value;
      else if (key == "bavail") found.blocks_available = value;
    }
    // The first matching line wins; later lines are not read.
    return found;
  }
  return stats;
}

}  // namespace

std::optional<FileSystemStats> file_system_stats(std::string_view device_path) {
  if (sandboxed()) return sandbox_stats(device_path);
  std::string path(device_path);
  struct statfs st {};
  if (::statfs(path.c_str(), &st) != 0) return std::nullopt;
  // f_type is narrowed to 32 bits before widening, so a magic with its top bit set, such as
  // kRamfsMagic, matches the constant even where f_type is a signed type.
  return FileSystemStats{static_cast<std::uint64_t>(static_cast<std::uint32_t>(st.f_type)),
                         static_cast<std::uint64_t>(st.f_bsize), st.f_blocks, st.f_bavail};
}

}  // namespace orvik::platform
