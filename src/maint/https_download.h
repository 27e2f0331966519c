// HTTPS downloads from the update hosts through libcurl, which is loaded
// only while a download runs (the program itself links only the C library).
#pragma once

#include <cstdint>
#include <string_view>

namespace orvik::maint {

// Size caps the callers pass: a firmware image, and text files (file
// descriptions, release notes).
inline constexpr std::uint64_t kFirmwareDownloadCap = 40ULL * 1024 * 1024;
inline constexpr std::uint64_t kTextDownloadCap = 1024 * 1024;

// The store key naming the trusted certificates (a device path) and its
// value when unset.
inline constexpr std::string_view kCaFileKey = "upgrade_ca_file";
inline constexpr std::string_view kDefaultCaFile = "/etc/ssl/certs/ca-certificates.crt";

inline constexpr long kHttpsConnectTimeoutSeconds = 15;
// A transfer slower than kHttpsLowSpeedBytes per second for
// kHttpsLowSpeedSeconds is given up.
inline constexpr long kHttpsLowSpeedBytes = 512;
inline constexpr long kHttpsLowSpeedSeconds = 20;
inline constexpr long kHttpsRedirectsMax = 5;

// Fetches `url` into the device path `dest`. True only when the server
// answered 200 and the whole body, at most max_bytes, was stored. HTTPS
// only, redirections included; the server's certificate and name are
// verified against the store's CA file; the URL's host is resolved by the
// device's own resolver. A failed download leaves no file behind.
bool https_download(std::string_view url, std::string_view dest, std::uint64_t max_bytes);

}  // namespace orvik::maint
