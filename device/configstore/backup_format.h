// Layout of a backup file:
//
//   ORVIK-CONFIG 1
//   key=value            (the store's own lines, in key order)
//   ...
//   CRC32 1a2b3c4d       (CRC-32 of every byte before this line)
//
// The magic line tells a backup from any other upload, the checksum catches
// a file cut short or damaged in transit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store_file.h"

namespace orvik::configstore {

inline constexpr std::string_view kBackupMagicLine = "ORVIK-CONFIG 1\n";
inline constexpr std::string_view kBackupChecksumTag = "CRC32 ";

std::uint32_t crc32(std::string_view data);

std::string make_backup_text(const StoreText& settings);

// nullopt unless the magic line, every line and the checksum are sound.
std::optional<StoreText> parse_backup(std::string_view text);

}  // namespace orvik::configstore
