/*
 * Downloads an HTTPS URL into a device file through libcurl, which is opened with dlopen for each
 * call and closed when the call ends. https_download opens the file, loads and initializes curl
 * and hands a Sink to fetch. fetch pins the host to the address from the device's resolver, sets
 * TLS verification and the protocol, redirect, speed and size limits, then runs the transfer, and
 * curl passes the body block by block to write_block. The Sink is the shared state: write_block
 * adds to its count and flags an overflow, which fetch reports. The file is closed, and removed on
 * any failure, before curl's global cleanup.
 */
#include "maint/https_download.h"

#define CURL_DISABLE_TYPECHECK 1
#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/config.h"
#include "maint/dns_lookup.h"
#include "maint/transfer_url.h"
#include "platform/fd_io.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::maint {
namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";
constexpr const char* kHttpsOnly = "https";
constexpr std::string_view kDefaultHttpsPort = "443";
constexpr long kHttpOk = 200;
constexpr long kHttpNotFound = 404;

// The few libcurl entry points a download needs, looked up when it starts.
// Only types and constants come from <curl/curl.h>.
class CurlLibrary {
 public:
  CurlLibrary() : handle_(::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle_) return;
    // loaded_ is true only when all nine symbols resolve; the chain stops at the first missing one
    // and leaves the later pointers null.
    loaded_ = find(global_init, "curl_global_init") && find(global_cleanup, "curl_global_cleanup") &&
              find(easy_init, "curl_easy_init") && find(easy_setopt, "curl_easy_setopt") &&
              find(easy_perform, "curl_easy_perform") && find(easy_getinfo, "curl_easy_getinfo") &&
              find(easy_cleanup, "curl_easy_cleanup") && find(slist_append, "curl_slist_append") &&
              find(slist_free_all, "curl_slist_free_all");
  }
  ~CurlLibrary() {
    if (handle_) ::dlclose(handle_);
  }
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  bool loaded() const { return loaded_; }

  CURLcode (*global_init)(long) = nullptr;
  void (*global_cleanup)() = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;

 private:
  // dlsym's result is cast to the exact pointer type of the member passed in, so each symbol is
  // called with the signature declared here.
  template <typename F>
  bool find(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(handle_, name));
    return f != nullptr;
  }
  void* handle_;
  bool loaded_ = false;
};

// Where the body goes: appended to the file, never past the cap.
struct Sink {
  int fd;
  std::uint64_t written = 0;
  std::uint64_t max_bytes;
  bool too_large = false;
};

// max_bytes - written cannot wrap because written never exceeds max_bytes. With a cap of 100, 90
// bytes written and a 20-byte block, 20 > 10 sets too_large and none of the block is written.
std::size_t write_block(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t bytes = size * count;
  if (bytes > sink->max_bytes - sink->written) {
    sink->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  // A failed write also returns 0, which libcurl treats as a write error; too_large stays false,
  // so fetch can tell the two cases apart.
  if (!platform::write_all(sink->fd, data, bytes)) return 0;
  sink->written += bytes;
  return bytes;
}

// "host:port:address" so that curl connects where the device's own
// resolver says; "" for a numeric host. nullopt when the name does not
// resolve.
std::optional<std::string> pinned_address(std::string_view url) {
  std::string host = url_host(url);
  // A bracketed IPv6 literal or a dotted IPv4 address needs no lookup, so no pin is made.
  if (host.empty() || host.starts_with('[')) return std::string();
  in_addr numeric{};
  if (::inet_pton(AF_INET, host.c_str(), &numeric) == 1) return std::string();
  in_addr address{};
  address.s_addr = resolve_host(host);
  if (address.s_addr == 0) {
    platform::console_printf("Can't resovle the host : %s IP!\n", host.c_str());
    return std::nullopt;
  }
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  std::string port = url_port(url);
  return host + ":" + (port.empty() ? std::string(kDefaultHttpsPort) : port) + ":" + text;
}

std::string ca_file() {
  std::string_view configured = core::config_get(kCaFileKey);
  return platform::host_path(configured.empty() ? kDefaultCaFile : configured);
}

// One transfer with a fresh handle; the body goes to `sink`.
bool fetch(const CurlLibrary& curl, std::string_view url, Sink& sink) {
  std::optional<std::string> pin = pinned_address(url);
  if (!pin) return false;
  CURL* handle = curl.easy_init();
  if (!handle) {
    platform::console("failed to create curl connection!");
    return false;
  }
  std::string url_text(url);
  std::string ca = ca_file();
  curl_slist* resolve = pin->empty() ? nullptr : curl.slist_append(nullptr, pin->c_str());
  bool ok = true;
  // set does nothing and returns false once ok is false, so every option after the first failure
  // is skipped.
  auto set = [&](CURLoption option, auto value) {
    return ok && curl.easy_setopt(handle, option, value) == CURLE_OK;
  };
  if (!set(CURLOPT_URL, url_text.c_str())) {
    platform::console("failed to set url!");
    ok = false;
  }
  if (ok && !set(CURLOPT_WRITEDATA, static_cast<void*>(&sink))) {
    platform::console("failed to set write data!");
    ok = false;
  }
  if (ok && !set(CURLOPT_WRITEFUNCTION, &write_block)) {
    platform::console("failed to set write function!");
    ok = false;
  }
  // Because set checks ok first, an earlier failure carries into this chain. An empty CA path also
  // fails it, so no transfer runs without a CA file. Allowing only https for the first request and
  // for redirects keeps a redirect from leaving TLS, and MAXFILESIZE_LARGE lets curl refuse a body
  // whose announced size already exceeds the cap.
  ok = set(CURLOPT_SSL_VERIFYPEER, 1L) && set(CURLOPT_SSL_VERIFYHOST, 2L) && !ca.empty() &&
       set(CURLOPT_CAINFO, ca.c_str()) && set(CURLOPT_CAPATH, static_cast<const char*>(nullptr)) &&
       set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) &&
       set(CURLOPT_PROTOCOLS_STR, kHttpsOnly) && set(CURLOPT_REDIR_PROTOCOLS_STR, kHttpsOnly) &&
       set(CURLOPT_FOLLOWLOCATION, 1L) && set(CURLOPT_MAXREDIRS, kHttpsRedirectsMax) &&
       set(CURLOPT_CONNECTTIMEOUT, kHttpsConnectTimeoutSeconds) &&
       set(CURLOPT_LOW_SPEED_LIMIT, kHttpsLowSpeedBytes) && set(CURLOPT_LOW_SPEED_TIME, kHttpsLowSpeedSeconds) &&
       set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.max_bytes)) && set(CURLOPT_NOSIGNAL, 1L) &&
       (!resolve || set(CURLOPT_RESOLVE, resolve));
  long code = 0;
  if (ok) {
    if (curl.easy_perform(handle) != CURLE_OK) {
      platform::console("curl download failed");
      if (sink.too_large)
        platform::console_printf("Download stopped: more than %llu bytes\n",
                                 static_cast<unsigned long long>(sink.max_bytes));
      ok = false;
    } else if (curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code != kHttpOk) {
      if (code != kHttpNotFound) platform::console_printf("retcode=%ld\n", code);
      ok = false;
    }
  }
  // The resolve list is freed only after the handle that refers to it has been cleaned up.
  curl.easy_cleanup(handle);
  if (resolve) curl.slist_free_all(resolve);
  return ok;
}

}  // namespace

bool https_download(std::string_view url, std::string_view dest, std::uint64_t max_bytes) {
  std::string shown = url_for_display(url);
  std::string dest_text(dest);
  platform::console_printf("[GUI CURL LOG]: url=%s, file=%s\n", shown.c_str(), dest_text.c_str());

  CurlLibrary curl;
  if (!curl.loaded() || curl.global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
    platform::console("failed to global init curl!");
    return false;
  }
  std::string path = platform::host_path(dest);
  // An empty mapped path gives -1, so out is not ok and nothing is fetched.
  platform::UniqueFd out(path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  bool ok = false;
  if (out.ok()) {
    Sink sink{out.get(), 0, max_bytes};
    ok = fetch(curl, url, sink);
    // A failing close counts as a failed download, and the file is then unlinked so no partial
    // body remains.
    if (::close(out.release()) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
  }
  // Global cleanup is paired with the successful global_init on every path after it, including
  // when the file could not be opened.
  curl.global_cleanup();
  return ok;
}

}  // namespace orvik::maint
