// Layout of a backup file:
//
//   ORVIK-CONFIG 1       (the format's version)
//   key=value            (the store's own lines, in key order)
//   ...
//   CRC32 1a2b3c4d       (CRC-32 of every byte before this line)
//
// The magic line tells a backup from any other upload, the checksum catches
// a file cut short or damaged in transit. The reader takes files of its own
// version and of every older one, so a backup survives a firmware update;
// a file from a newer version is refused rather than half understood.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store_file.h"

namespace orvik::configstore {

inline constexpr int kBackupFormatVersion = 1;
inline constexpr std::string_view kBackupMagicWord = "ORVIK-CONFIG ";
// The magic line this version writes.
inline constexpr std::string_view kBackupMagicLine = "ORVIK-CONFIG 1\n";
inline constexpr std::string_view kBackupChecksumTag = "CRC32 ";

std::uint32_t crc32(std::string_view data);

std::string make_backup_text(const StoreText& settings);

// The version named by the magic line at the start of `text` and the
// line's length; nullopt unless it is a version from 1 to this one.
struct BackupVersion {
  int version;
  std::size_t line_size;
};
std::optional<BackupVersion> backup_version(std::string_view text);

// nullopt unless the magic line, every line and the checksum are sound.
std::optional<StoreText> parse_backup(std::string_view text);

}  // namespace orvik::configstore
