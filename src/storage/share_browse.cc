/*
 * Answers requests under /shares with a complete HTTP response written to a stream: the list of
 * shares built from a fresh partition scan, a listing of one directory inside a share, or a
 * download header for one file. The path is percent-decoded, matched to a share by exact name, and
 * refused on ".." components, control characters, a missing target, or a resolved location outside
 * the share's real directory. Only after these checks is the share's login enforced. Every refusal
 * before the login is answered with the same not-found page, and requests marked foreign are
 * logged both when refused and once per visit through remote_visit_is_known.
 */
#include "storage/share_browse.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "auth/credentials.h"
#include "auth/device_list.h"
#include "auth/login_files.h"
#include "auth/unauthorized.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/control_text.h"
#include "core/text/escape.h"
#include "core/text/hex_digit.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "storage/mount_paths.h"
#include "storage/partition_scan.h"
#include "storage/remote_visit.h"
#include "storage/share_content_type.h"
#include "storage/share_list.h"
#include "template/strings/language.h"

namespace orvik::storage {
namespace {

// Stripped from the script path; what follows it must be empty or start with '/'.
constexpr std::string_view kSharesPrefix = "/shares";
// Used in page titles when the request carries no host.
constexpr std::string_view kDefaultHost = "TARVONE Router";
// A browser that comes back after this long must log in again.
constexpr long kShareLoginSeconds = 300;
// Longest date text of a listing line.
constexpr std::size_t kDateMax = 127;

// Sent with every listing and download: a shared file is the disk owner's
// content, never a page of the router's origin.
constexpr std::string_view kContentGuard =
    "Content-Security-Policy: sandbox\r\nX-Content-Type-Options: nosniff\r\n";

// Copies a view into a string so printf-style calls receive a NUL-terminated text.
std::string c(std::string_view v) { return std::string(v); }

// The template's charset, or UTF-8 when it names none.
std::string page_charset() {
  std::string_view charset = template_::current_charset();
  return charset.empty() ? std::string("UTF-8") : std::string(charset);
}

// '%' and two hexadecimal digits become that byte; everything else, '+'
// and a lone '%' included, stays.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it: "%2F" gives '/', while "%zz" and a trailing "%4" are
    // kept as they are.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = core::hex_digit_value(text[i + 1]);
      const int lo = core::hex_digit_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Looks at each slash-separated component: "a/../b" and "../x" are true, "a..b" and "..." are
// false. Decoding runs first, so "%2E%2E" is caught here too.
bool has_dot_dot_component(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return true;
    // The last component has been checked; stop.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return false;
}

// A plain prefix is not enough: "/mnt/sda10" is not under "/mnt/sda1", since the character after
// the prefix must be '/'.
bool under(std::string_view path, std::string_view dir) {
  return path == dir || (path.starts_with(dir) && path.size() > dir.size() && path[dir.size()] == '/');
}

std::string date_text(std::time_t when) {
  struct tm local;
  char text[kDateMax + 1] = "";
  // Weekday, month name, two-digit day, year and 12-hour time; an empty text when the local time
  // cannot be computed.
  if (localtime_r(&when, &local)) std::strftime(text, sizeof text, "%A, %B %d, %Y %I:%M %p", &local);
  return text;
}

void log_visit(std::string_view client) {
  platform::log_info("[USB remote access] from " + c(client) + " through HTTPS,");
}

void log_rejected(std::string_view client) {
  platform::log_info("[USB remote access rejected] from " + c(client) + " through HTTPS,");
}

// Every refusal sends this page whatever its reason, so a refused path looks the same as a missing
// file.
void send_bad_file_page(std::FILE* out) {
  std::fprintf(out,
               "HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nContent-Type: text/html; charset=\"%s\"\r\n"
               "Cache-Control: no-cache\r\nConnection: close\r\nPragma: no-cache\r\nExpires: 0\r\n\r\n"
               "<html><head><title>404 NOT Found</title></head>\n<body><h4>%s</h4>\n%s\n</body></html>\n",
               page_charset().c_str(), c(template_::lookup_text("not_found")).c_str(),
               c(template_::lookup_text("bad_file")).c_str());
  std::fflush(out);
}

// Only foreign requests are logged as rejected.
void refuse(std::FILE* out, bool foreign, std::string_view client) {
  send_bad_file_page(out);
  if (foreign) log_rejected(client);
}

// Host and path are HTML-escaped before use in the title and heading; the content guard headers
// precede the blank line, and the pre block opened here is closed by write_listing_trailer.
void write_listing_header(std::FILE* out, std::string_view host, std::string_view path) {
  const std::string h = core::escape_html_text(host);
  const std::string p = core::escape_html_text(path);
  std::fprintf(out,
               "HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nContent-Type: text/html\r\n"
               "Cache-Control: no-cache\r\nConnection: close\r\nPragma: no-cache\r\nExpires: 0\r\n%s\r\n"
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text-html; charset=%s\">"
               "<title>%s - %s/</title></head><body><h1>%s - %s/</h1><hr /><pre>",
               c(kContentGuard).c_str(), page_charset().c_str(), h.c_str(), p.c_str(), h.c_str(), p.c_str());
  std::fflush(out);
}

void write_listing_trailer(std::FILE* out) {
  std::fputs("</pre><hr /></body></html>", out);
  std::fflush(out);
}

// Local requests are never logged; a foreign one is logged once per visit, its user agent taken
// from the environment.
void log_new_remote_visit(bool foreign) {
  if (!foreign) return;
  const core::RequestContext& ctx = core::request();
  const char* agent = std::getenv("HTTP_USER_AGENT");
  if (!remote_visit_is_known(ctx.client_address, ctx.client_mac, agent ? agent : ""))
    log_visit(ctx.client_address);
}

// Each share becomes a directory line linking to /shares/ plus its URL-escaped name; an empty list
// shows the no-shares message instead. The visit is logged after the page is written.
void write_share_list_page(std::FILE* out, const ShareBrowseRequest& request,
                           const std::vector<ShareEntry>& shares, std::string_view host) {
  write_listing_header(out, host, "");
  for (const ShareEntry& share : shares) {
    std::fprintf(out, "\t%s\t     &lt;dir&gt; <a href=\"/shares/%s\">%s</a><br />",
                 date_text(share.modified).c_str(), core::escape_url_path(share.name).c_str(),
                 core::escape_html_text(share.name).c_str());
  }
  if (shares.empty())
    std::fprintf(out, "<h4><b>%s</b></h4><br /> ", c(template_::lookup_text("no_shares_available")).c_str());
  write_listing_trailer(out);
  log_new_remote_visit(request.foreign);
}

// The login a share or the access settings ask for. True when the request
// may go on; otherwise the challenge has been answered.
bool access_allowed(const ShareBrowseRequest& request, const ShareEntry& share, std::FILE* out) {
  // A login is asked for foreign requests when usb_passwdHvia is "1", for local ones when
  // usb_passwdHttp is "1", or whenever the share requires a password.
  const bool asked = (request.foreign && core::config_match("usb_passwdHvia", "1")) ||
                     (!request.foreign && core::config_match("usb_passwdHttp", "1")) ||
                     share.password_required;
  if (!asked) return true;
  const core::RequestContext& ctx = core::request();
  bool refused = false;
  if (!auth::remember_device(ctx.device_id)) {
    refused = true;
  } else if (auth::check_credentials(request.authorization) == 0) {
    refused = true;
  } else {
    // The device's marker time is rewritten on every accepted login; a gap over kShareLoginSeconds
    // refuses: last 1000, now 1301 refuses, while a marker of 0 (none yet) allows.
    const long last = auth::read_seconds(ctx.device_marker_path);
    const long now = platform::uptime_seconds();
    auth::write_seconds(ctx.device_marker_path, now);
    refused = last != 0 && now - last > kShareLoginSeconds;
  }
  if (!refused) return true;
  // Without an administrator password there is nothing to ask for; the
  // flag file alone is not trusted, the password must be empty now.
  if (core::read_status_code(auth::kNullpassFile) == 1 && core::config_get("http_passwd").empty())
    return true;
  if (request.foreign) log_rejected(ctx.client_address);
  // After the challenge the caller writes nothing more for this request.
  auth::send_unauthorized(out);
  return false;
}

void send_download(std::FILE* out, std::string_view real_target) {
  const std::string host = platform::host_path(real_target);
  // O_NOFOLLOW makes a final symbolic link fail to open; on any failure, or for anything but a
  // regular file, nothing at all is written.
  platform::UniqueFd fd(::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.ok()) return;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  unsigned char mark[2] = {0, 0};
  // A UTF-16 byte-order mark in either order selects the page charset; any other file is labelled
  // gbk.
  const bool wide = ::pread(fd.get(), mark, 2, 0) == 2 &&
                    ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
  const std::string charset = wide ? page_charset() : std::string("gbk");
  // The header starts with "DOWNLOAD:", the real path and ';'; no body is written here, and
  // Content-Length comes from the open file's size.
  std::fprintf(out,
               "DOWNLOAD:%s;HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nCache-Control: must-revalidate\r\n"
               "Connection: close\r\nPragma: public\r\nExpires: 0\r\n%sContent-Type: %s; charset=\"%s\"\r\n"
               "Content-Length: %lld\r\n\r\n",
               c(real_target).c_str(), c(kContentGuard).c_str(), c(share_content_type(real_target)).c_str(),
               charset.c_str(), static_cast<long long>(st.st_size));
  std::fflush(out);
}

// Regular files are held back so they print after all directories.
struct FileLine {
  std::string name;
  std::time_t modified;
  long long size;
};

void write_directory_listing(std::FILE* out, const ShareBrowseRequest& request, std::string_view host,
                             std::string_view r, std::string_view real_target) {
  log_new_remote_visit(request.foreign);
  write_listing_header(out, host, r);
  // The parent link is r cut at its last '/': "/Data/docs" links to "/shares/Data", and "/Data" to
  // "/shares", the share list.
  const std::string parent = core::escape_url_path(r.substr(0, r.rfind('/')));
  std::fprintf(out, "<a href=\"/shares%s\">[To Parent Directory]</a><br /><br />", parent.c_str());
  const std::string here = core::escape_url_path(r);
  const std::string host_dir = platform::host_path(real_target);
  // No host path means no directory is opened and the listing stays empty.
  DIR* dir = host_dir.empty() ? nullptr : ::opendir(host_dir.c_str());
  std::vector<FileLine> files;
  if (dir) {
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      // Names starting with '.' are skipped, "." and ".." among them.
      if (entry->d_name[0] == '.') continue;
      struct stat st;
      // Links are examined as links, so they are neither directory nor regular file and are not
      // listed.
      if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        std::fprintf(out, "\t%s\t          &lt;dir&gt; <a href=\"/shares%s/%s\">%s</a><br />",
                     date_text(st.st_mtime).c_str(), here.c_str(), core::escape_url_path(entry->d_name).c_str(),
                     core::escape_html_text(entry->d_name).c_str());
      } else if (S_ISREG(st.st_mode)) {
        files.push_back({entry->d_name, st.st_mtime, static_cast<long long>(st.st_size)});
      }
    }
    ::closedir(dir);
  }
  for (const FileLine& f : files) {
    // Sizes are right-aligned in fifteen columns.
    std::fprintf(out, "\t%s\t%15lld <a href=\"/shares%s/%s\">%s</a><br />", date_text(f.modified).c_str(), f.size,
                 here.c_str(), core::escape_url_path(f.name).c_str(), core::escape_html_text(f.name).c_str());
  }
  write_listing_trailer(out);
}

}  // namespace

void browse_shares(const ShareBrowseRequest& request, std::FILE* out) {
  const std::vector<ShareEntry> shares = build_share_list(scan_partitions());
  const std::string_view host = request.host ? *request.host : kDefaultHost;
  const std::string client = core::request().client_address;

  // min keeps substr in range for a path shorter than the prefix.
  std::string_view after = request.script_path.substr(std::min(request.script_path.size(), kSharesPrefix.size()));
  // "/sharesX" is refused: the prefix must end at a '/' or at the end of the path.
  if (!after.empty() && after.front() != '/') return refuse(out, request.foreign, client);
  std::string r = percent_decode(after);
  // One trailing slash is dropped, so "/shares/" gives the share list too.
  if (!r.empty() && r.back() == '/') r.pop_back();
  if (r.empty()) return write_share_list_page(out, request, shares, host);

  // "/name/rest": the share by its exact name, the rest inside it.
  const std::size_t slash = r.find('/', 1);
  // "/Data/docs/a.txt" gives name "Data" and rest "docs/a.txt"; "/Data" gives an empty rest.
  const std::string_view name = std::string_view(r).substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const std::string_view rest = slash == std::string::npos ? std::string_view() : std::string_view(r).substr(slash + 1);
  const ShareEntry* share = nullptr;
  for (const ShareEntry& entry : shares) {
    if (entry.name == name) {
      share = &entry;
      break;
    }
  }
  // Control characters are checked on the decoded path, so encoded ones are caught as well.
  if (!share || has_dot_dot_component(rest) || core::has_control_character(r)) return refuse(out, request.foreign, client);
  std::string target = share->directory;
  if (!rest.empty()) target += "/" + std::string(rest);

  struct stat st;
  const std::string host_target = platform::host_path(target);
  // lstat describes a final link itself rather than its target.
  if (host_target.empty() || ::lstat(host_target.c_str(), &st) != 0) return refuse(out, request.foreign, client);
  // A link further up may not lead out of the share; a final link is
  // judged below, after the login.
  std::optional<std::string> real;
  if (!S_ISLNK(st.st_mode)) {
    real = real_device_path(target);
    // The resolved path must lie under the share's resolved directory, so links higher up cannot
    // lead outside it.
    if (!real || !under(*real, share->real_directory)) return refuse(out, request.foreign, client);
  }

  // Login comes only after the path checks.
  if (!access_allowed(request, *share, out)) return;
  // A final link gets nothing after the login, not even the refusal page.
  if (S_ISLNK(st.st_mode)) return;
  if (S_ISREG(st.st_mode)) {
    // The download line ends at the first ';'.
    if (real->find(';') != std::string::npos) return refuse(out, request.foreign, client);
    return send_download(out, *real);
  }
  // Anything but a regular file or directory, such as a device or pipe, is refused.
  if (!S_ISDIR(st.st_mode)) return refuse(out, request.foreign, client);
  // The listing shows the resolved directory but keeps the decoded request path for its links.
  write_directory_listing(out, request, host, r, *real);
}

}  // namespace orvik::storage
