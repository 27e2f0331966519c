/*
 * Turns a raw script path into one absolute, lexically resolved path that stays inside /www or a
 * /shares path, without touching the file system. The name is cut at '?', placed under /www unless
 * it already lies under /www or /shares, and then resolved. It is checked again afterwards because
 * ".." can leave either root.
 */
#include "core/page_path.h"

#include <strings.h>

#include <vector>

namespace orvik::core {
namespace {

constexpr std::string_view kWebRoot = "/www";
constexpr std::string_view kShares = "/shares";

// Case-insensitive prefix test, so "/SHARES/x" counts as a share path.
bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// True for an exact match or for dir followed by '/', so "/wwwx" is not under "/www"; the
// comparison is case-sensitive.
bool under(std::string_view path, std::string_view dir) {
  return path == dir || (path.starts_with(dir) && path[dir.size()] == '/');
}

// Resolves ".", ".." and empty components of an absolute path; nullopt when
// ".." would climb above the root.
std::optional<std::string> resolve(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root refuses the path instead of staying at "/": "/www//../../www/x.htm"
      // pops "www" and then fails.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty()) out = "/";
  return out;
}

}  // namespace

std::optional<std::string> canonical_page_path(std::string_view raw) {
  std::string_view name = raw.substr(0, raw.find('?'));
  if (name.empty()) return std::string();
  std::string base;
  if (under(name, kWebRoot) || istarts_with(name, kShares)) {
    base = name;
  } else {
    base = std::string(kWebRoot) + "/";
    base += name;
  }
  std::optional<std::string> path = resolve(base);
  if (!path) return std::nullopt;
  // After resolution, "/www/../etc/passwd" becomes "/etc/passwd" and is refused here, while
  // "/shares/../www/x" becomes "/www/x" and passes.
  if (!istarts_with(*path, kShares) && !under(*path, kWebRoot)) return std::nullopt;
  // resolve drops a trailing slash, so it is put back to keep "/www/sub/" a folder path.
  if (name.back() == '/' && path->back() != '/') *path += '/';
  return path;
}

}  // namespace orvik::core
