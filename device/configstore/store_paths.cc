/*
 * Turns device paths into host paths under the directory named by ORVIK_ROOT, or leaves them as
 * they are when it is unset or empty. Relative paths and ones with a ".." segment give an empty
 * string. working_host_path keeps the working-copy path in statics and rebuilds it only when the
 * variable's value changes.
 */
#include "store_paths.h"

#include <cstdlib>

namespace orvik::configstore {
namespace {

constexpr const char* kRootVariable = "ORVIK_ROOT";

bool has_parent_segment(std::string_view path) {
  std::size_t pos = 0;
  // pos <= size also checks the segment after a final '/': "/a/.." splits into "", "a" and "..".
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(pos, end - pos) == "..") return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

std::string host_path(std::string_view device_path) {
  const char* root = std::getenv(kRootVariable);
  if (root == nullptr || *root == '\0') return std::string(device_path);
  if (device_path.empty() || device_path.front() != '/' || has_parent_segment(device_path)) {
    return {};
  }
  std::string_view dir(root);
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (dir == "/") dir = {};
  std::string out;
  out.reserve(dir.size() + device_path.size());
  out += dir;
  out += device_path;
  return out;
}

const std::string& working_host_path() {
  static std::string root;
  static std::string path;
  static bool made = false;
  const char* now = std::getenv(kRootVariable);
  std::string_view current = now != nullptr ? now : "";
  if (!made || current != root) {
    root = current;
    path = host_path(kWorkingPath);
    made = true;
  }
  return path;
}

}  // namespace orvik::configstore
