// URLs of the transfer clients: the parts of an FTP URL, and any URL as it
// may be shown (its password replaced).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::maint {

struct FtpUrl {
  std::string user = "anonymous";
  std::string password;
  std::string host;
  std::string dir;   // "" when the path has no "/"; "a/b" for two levels
  std::string file;
};

// "ftp://[user[:password]@]host/[dir/]file". Without "ftp://" the URL must
// still begin with "ftp" (any case), which then begins the host. nullopt
// without a host or file name, or when any part holds a control character
// (it would end an FTP command early).
std::optional<FtpUrl> parse_ftp_url(std::string_view url);

// The URL with the password of its user part replaced by "***", for logs
// and the progress display.
std::string url_for_display(std::string_view url);

// The host of "scheme://[user@]host[:port]/..." (or of "host/..."), "" when
// there is none.
std::string url_host(std::string_view url);

// The explicit port of such a URL ("8443"), "" when it names none.
std::string url_port(std::string_view url);

}  // namespace orvik::maint
