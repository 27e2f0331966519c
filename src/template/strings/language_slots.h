// The flash slots that keep language tables: the partition is divided into
// slots of 256 KiB, each holding one table file followed by zero bytes and a
// three-byte trailer (the length in KiB, the low 8 bits of the remainder, and
// the complement of the 8-bit sum of the bytes before the trailer's last
// byte). The trailer's length drops bits 8 and 9 of the remainder, so a
// reader recovers the true length from the table's own checksum byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "template/strings/language_table_file.h"

namespace orvik::template_ {

inline constexpr std::size_t kSlotSize = 0x40000;
// Slots searched for a language; installing writes the first.
inline constexpr int kSlotCount = 10;
// Trailer bytes.
inline constexpr std::size_t kSlotKiBByte = kSlotSize - 3;
inline constexpr std::size_t kSlotRestByte = kSlotSize - 2;
inline constexpr std::size_t kSlotSumByte = kSlotSize - 1;

using Slot = std::array<std::uint8_t, kSlotSize>;

// The slot of a table (at most kLanguageTableMax bytes): the table, zero
// bytes, the trailer.
void build_slot(Bytes table, Slot& slot);

// The length as the trailer stores it.
std::size_t stored_length(const Slot& slot);

// True when the trailer's checksum matches bytes 0 ... kSlotKiBByte.
bool slot_checksum_ok(const Slot& slot);

// The table's true length: of the stored length and the stored length plus
// 256, 512 and 768, the smallest whose last byte is the checksum of the
// bytes before it and after which the slot holds only zero bytes up to the
// trailer. A stored length of 0 (a table of 256, 512 or 768 bytes) is
// recovered too. nullopt when the stored length is too large or no
// candidate fits.
std::optional<std::size_t> recovered_length(const Slot& slot);

// True when a slot (or table) begins with the first two characters of the
// abbreviation.
bool slot_is_of(Bytes slot_start, std::string_view abbreviation);

}  // namespace orvik::template_
