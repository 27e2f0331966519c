#include "maint/transfer_url.h"

#include <algorithm>

namespace orvik::maint {
namespace {

constexpr std::string_view kFtpScheme = "ftp://";
constexpr std::string_view kHidden = "***";

bool has_control(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

bool starts_with_ftp(std::string_view url) {
  if (url.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if ((url[i] | 0x20) != "ftp"[i]) return false;
  return true;
}

// Offset where the authority begins (after "scheme://", else 0) and where
// it ends (the first "/" after that, else the end).
std::pair<std::size_t, std::size_t> authority(std::string_view url) {
  std::size_t scheme = url.find("://");
  std::size_t slash = url.find('/');
  std::size_t begin = scheme != std::string_view::npos && scheme < slash ? scheme + 3 : 0;
  std::size_t end = url.find_first_of("/?#", begin);
  return {begin, end == std::string_view::npos ? url.size() : end};
}

}  // namespace

std::optional<FtpUrl> parse_ftp_url(std::string_view url) {
  if (url.starts_with(kFtpScheme)) {
    url.remove_prefix(kFtpScheme.size());
  } else if (!starts_with_ftp(url)) {
    return std::nullopt;
  }
  if (has_control(url)) return std::nullopt;
  FtpUrl parsed;
  std::size_t slash = url.find('/');
  std::size_t at = url.find('@');
  if (at != std::string_view::npos && at < slash) {
    std::string_view login = url.substr(0, at);
    std::size_t colon = login.find(':');
    parsed.user = login.substr(0, colon);
    parsed.password = colon == std::string_view::npos ? "" : login.substr(colon + 1);
    url.remove_prefix(at + 1);
    slash = url.find('/');
  }
  if (slash == std::string_view::npos) return std::nullopt;
  parsed.host = url.substr(0, slash);
  std::string_view path = url.substr(slash + 1);
  std::size_t last = path.rfind('/');
  if (last != std::string_view::npos) {
    parsed.dir = path.substr(0, last);
    path.remove_prefix(last + 1);
  }
  parsed.file = path;
  if (parsed.host.empty() || parsed.file.empty()) return std::nullopt;
  return parsed;
}

std::string url_for_display(std::string_view url) {
  auto [begin, end] = authority(url);
  std::string_view auth = url.substr(begin, end - begin);
  std::size_t at = auth.rfind('@');
  std::size_t colon = auth.find(':');
  if (at == std::string_view::npos || colon == std::string_view::npos || colon > at)
    return std::string(url);
  std::string shown(url.substr(0, begin + colon + 1));
  shown += kHidden;
  shown += url.substr(begin + at);
  return shown;
}

std::string url_host(std::string_view url) {
  auto [begin, end] = authority(url);
  std::string_view auth = url.substr(begin, end - begin);
  std::size_t at = auth.rfind('@');
  if (at != std::string_view::npos) auth.remove_prefix(at + 1);
  if (auth.starts_with('[')) return std::string(auth.substr(0, auth.find(']') + 1));
  return std::string(auth.substr(0, auth.find(':')));
}

std::string url_port(std::string_view url) {
  auto [begin, end] = authority(url);
  std::string_view auth = url.substr(begin, end - begin);
  std::size_t at = auth.rfind('@');
  if (at != std::string_view::npos) auth.remove_prefix(at + 1);
  std::size_t colon = auth.rfind(':');
  if (colon == std::string_view::npos || auth.find(']', colon) != std::string_view::npos) return {};
  return std::string(auth.substr(colon + 1));
}

}  // namespace orvik::maint
