#include "platform/paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvik::platform {
namespace {

// Root as given, without trailing slashes; "" when not sandboxed.
std::string_view root_from_env() {
  const char* r = std::getenv("ORVIK_ROOT");
  if (!r || !*r) return {};
  std::string_view v(r);
  while (v.size() > 1 && v.back() == '/') v.remove_suffix(1);
  return v;
}

// Resolves "." and ".." lexically; false when ".." would climb above the top.
bool normalise(std::string_view path, std::string& out) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (seg == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  out.clear();
  for (auto seg : parts) {
    out += '/';
    out += seg;
  }
  if (out.empty()) out = "/";
  return true;
}

// True when normalising `path` (absolute) would give it back unchanged: no
// empty, "." or ".." segment and no trailing '/'. Nearly every path the
// program names is of this kind, and then it is only prefixed with the root.
bool already_normal(std::string_view path) {
  return path.size() > 1 && path.back() != '/' && path.find("//") == std::string_view::npos &&
         path.find("/.") == std::string_view::npos;
}

}  // namespace

bool sandboxed() { return !root_from_env().empty(); }

std::string_view sandbox_root() { return root_from_env(); }

std::string host_path(std::string_view device_path) {
  std::string_view root = root_from_env();
  if (root.empty()) return std::string(device_path);
  const bool relative = device_path.empty() || device_path.front() != '/';
  constexpr std::string_view kWebRoot = "/www/";
  std::string host;
  const bool plain_name = relative && !device_path.empty() && device_path.front() != '.' &&
                          device_path.find('/') == std::string_view::npos;
  if (relative ? plain_name : already_normal(device_path)) {
    // A plain file name under the web root, or an absolute path as it stands.
    host.reserve(root.size() + kWebRoot.size() + device_path.size());
    host = root;
    if (relative) host += kWebRoot;
    host += device_path;
    return host;
  }
  std::string absolute;
  if (relative) {
    absolute = kWebRoot;
    absolute += device_path;
  } else {
    absolute = device_path;
  }
  std::string norm;
  if (!normalise(absolute, norm)) return {};
  host = root;
  if (norm != "/") host += norm;
  return host;
}

std::string device_path_of(std::string_view host) {
  std::string_view root = root_from_env();
  if (!root.empty() && host.starts_with(root) &&
      (host.size() == root.size() || host[root.size()] == '/')) {
    std::string_view rest = host.substr(root.size());
    return rest.empty() ? std::string("/") : std::string(rest);
  }
  return std::string(host);
}

bool exists(std::string_view device_path) {
  std::string host = host_path(device_path);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

}  // namespace orvik::platform
