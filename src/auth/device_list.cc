/*
 * Keeps the access device list file as whole lines under the login-state lock. Each change reads
 * the file into a vector of lines, edits the vector and rewrites the file through
 * replace_text_file. So lookups compare entire lines, and the list stays capped at kDeviceListMax.
 */
#include "auth/device_list.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "auth/login_files.h"
#include "auth/login_lock.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::auth {
namespace {

// A full list with room for one more line of the longest identifier.
constexpr std::size_t kListBytesMax = (kDeviceListMax + 1) * (core::kDeviceIdMax + 1);

std::vector<std::string> read_list() {
  std::vector<std::string> lines;
  // A missing file reads as an empty list, and the read stops after kListBytesMax bytes.
  std::string text = core::read_file_head(kAccessDeviceList, kListBytesMax).value_or("");
  std::string_view rest(text);
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    // A trailing CR is stripped so CRLF lines still match. Blank lines are dropped.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

void write_list(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  replace_text_file(kAccessDeviceList, text);
}

}  // namespace

bool remember_device(std::string_view device_id) {
  // An empty identifier is reported as already known and is never written.
  if (device_id.empty()) return true;
  // The lock is held across the read, the edit and the rewrite.
  LoginStateLock lock;
  std::vector<std::string> lines = read_list();
  for (const std::string& line : lines)
    if (line == device_id) return true;
  // Example: with 1024 lines, end() - 1023 erases the single oldest line, and the new one brings
  // the count back to 1024.
  if (lines.size() >= kDeviceListMax)
    lines.erase(lines.begin(), lines.end() - (kDeviceListMax - 1));
  lines.emplace_back(device_id);
  write_list(lines);
  return false;
}

void forget_device() {
  const core::RequestContext& ctx = core::request();
  if (ctx.device_id.empty()) return;
  LoginStateLock lock;
  std::vector<std::string> lines = read_list();
  // Removes every line equal to the identifier, and only exact matches.
  std::erase(lines, ctx.device_id);
  write_list(lines);
  std::string marker = platform::host_path(ctx.device_marker_path);
  // When host_path gives an empty path, no file is removed.
  if (!marker.empty()) ::unlink(marker.c_str());
}

}  // namespace orvik::auth
