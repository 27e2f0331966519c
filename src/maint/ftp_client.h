// The device's FTP client, written directly on sockets: one file's download
// and a directory probe or listing, for the update hosts.
#pragma once

#include <cstdint>
#include <string_view>

#include "maint/transfer_progress.h"
#include "platform/unique_fd.h"

namespace orvik::maint {

inline constexpr std::uint16_t kFtpPort = 21;
inline constexpr int kFtpConnectTimeoutMs = 5000;
// Send and receive time-out of every FTP socket, and the wait for the
// server's data connection in active mode.
inline constexpr int kFtpSocketTimeoutSeconds = 60;
inline constexpr std::size_t kFtpDataBlock = 2047;
// A directory listing longer than this is refused.
inline constexpr std::uint64_t kFtpListingMax = 1024 * 1024;

// A connected TCP socket to port 21 of the host (resolve_host), or an empty
// descriptor. The connection must open within kFtpConnectTimeoutMs.
platform::UniqueFd ftp_connect(std::string_view host);

// Downloads the file of an FTP URL ("ftp://[user[:password]@]host/path") to
// the device path `dest` (empty: the file's own name in the current
// directory). True when the whole file arrived. More than max_bytes ends
// the transfer as failed; a failed download leaves no file behind. Progress
// goes to standard error, percentages to `callback` (may be null).
bool ftp_download(std::string_view url, std::string_view dest, TransferCallback callback,
                  std::uint64_t max_bytes);

// Logs in anonymously and changes into `dir` (when given). Without a
// listing path: whether that worked. With one (a device path): the server's
// listing of `dir` is stored there too.
bool ftp_probe_dir(std::string_view host, std::string_view dir, std::string_view listing);

}  // namespace orvik::maint
