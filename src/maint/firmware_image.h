// The firmware image as this device checks it: a 128-byte header that is
// never flashed ("device:" and the model on its first line, the version on
// the second, the region on the third) and the flash body after it. The
// whole file's bytes sum to 0xFF modulo 256.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::maint {

inline constexpr std::string_view kModelName = "ZT640";
// Bytes at the start of the image that are never written to flash.
inline constexpr std::size_t kImageHeaderSize = 128;
// The model test reads no more than this.
inline constexpr std::size_t kModelTestBytes = 64;
// A model value longer than this never matches.
inline constexpr std::size_t kModelValueMax = 31;
// The label characters before the version (line 2) and the region (line 3).
inline constexpr std::size_t kVersionLabel = 8;
inline constexpr std::size_t kRegionLabel = 7;
// Header lines are read with a buffer of this size (terminating NUL included).
inline constexpr std::size_t kHeaderLineBuffer = 128;

// The image uploaded by the browser or downloaded from the update server.
inline constexpr std::string_view kUpgradeImage = "/tmp/uhttp-upgrade.img";
// The upgrade code file the pages poll.
inline constexpr std::string_view kUpgradeCodeFile = "/tmp/uhttp-fin";

// Upgrade codes in /tmp/uhttp-fin.
enum UpgradeCode : int {
  kUpgradeStarted = 1,
  kUpgradeWriting = 1000,  // + percent done: 1000 and 1100 only
  kUpgradeBadChecksum = 10004,
  kUpgradeWrongModel = 10005,
  kUpgradeNoImage = 10007,
};

// Stores the upgrade code; a failed write is tried once more.
void set_upgrade_code(int code);

// The model test on the image's first bytes (at most kModelTestBytes, read
// as text up to a NUL): the value after "device:" up to the line end must be
// empty or the model name ignoring case; without "device:" the model name
// anywhere in the text passes.
bool model_matches(std::string_view head);

// 0 when the image passes the model and checksum tests, else the reason
// (kUpgradeNoImage, kUpgradeWrongModel, kUpgradeBadChecksum) with its console
// line. Streams the file through a fixed buffer; the upgrade code is not
// touched.
int check_firmware_image(std::string_view path);

// 1 when the image passes; 0 after storing the reason as the upgrade code.
int verify_firmware_image(std::string_view path);

// Version and region of the image header, each cut at its line end and
// escaped for a script string; nullopt when the file cannot be opened.
struct ImageLabels {
  std::string version;
  std::string region;
};
std::optional<ImageLabels> read_image_labels(std::string_view path);

}  // namespace orvik::maint
