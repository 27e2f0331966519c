/*
 * Writes a language table into a flash slot behind a length trailer and reads its true length
 * back. build_slot's cast to uint8_t keeps only the low 8 bits of n % 1024, so recovered_length
 * tries the stored length plus 0, 256, 512 and 768. It accepts the first candidate whose last byte
 * is the complement of the sum of the bytes before it, provided only zero bytes follow it up to
 * the trailer.
 */
#include "template/strings/language_slots.h"

#include <algorithm>

namespace orvik::template_ {
namespace {

// The part of the remainder the trailer does not keep.
constexpr std::size_t kLostStep = 256;
constexpr std::size_t kLostSteps = 4;

}  // namespace

void build_slot(Bytes table, Slot& slot) {
  slot.fill(0);
  const std::size_t n = std::min(table.size(), kLanguageTableMax);
  std::copy_n(table.begin(), n, slot.begin());
  slot[kSlotKiBByte] = static_cast<std::uint8_t>(n / 1024);
  // For n = 1300: the KiB byte is 1 and 276 becomes 20, so the stored length is 1044 and recovery
  // finds 1300 at its second candidate.
  slot[kSlotRestByte] = static_cast<std::uint8_t>(n % 1024);
  // The sum covers the table, the zero bytes and the KiB byte, which is bytes 0 up to
  // kSlotKiBByte.
  slot[kSlotSumByte] = complement_sum(Bytes(slot.data(), kSlotKiBByte + 1));
}

std::size_t stored_length(const Slot& slot) {
  return std::size_t{slot[kSlotKiBByte]} * 1024 + slot[kSlotRestByte];
}

bool slot_checksum_ok(const Slot& slot) {
  return complement_sum(Bytes(slot.data(), kSlotKiBByte + 1)) == slot[kSlotSumByte];
}

std::optional<std::size_t> recovered_length(const Slot& slot) {
  const std::size_t stored = stored_length(slot);
  // A stored length past the byte before the trailer cannot be a table that fits in the slot.
  if (stored > kSlotKiBByte - 1) return std::nullopt;
  // Where the zero bytes before the trailer begin.
  std::size_t zeros_from = kSlotKiBByte;
  while (zeros_from > 0 && slot[zeros_from - 1] == 0) --zeros_from;
  std::uint8_t sum = 0;
  std::size_t summed = 0;  // bytes 0 ... summed-1 are in `sum`
  for (std::size_t step = 0; step < kLostSteps; ++step) {
    const std::size_t length = stored + step * kLostStep;
    if (length > kLanguageTableMax) break;
    // Empty, or something follows the table.
    if (length == 0 || length < zeros_from) continue;
    // The sum grows across candidates, so each step adds only the bytes between the previous
    // candidate's end and this one's last byte.
    for (; summed + 1 < length; ++summed) sum = static_cast<std::uint8_t>(sum + slot[summed]);
    if (static_cast<std::uint8_t>(~sum) == slot[length - 1]) return length;
  }
  return std::nullopt;
}

bool slot_is_of(Bytes slot_start, std::string_view abbreviation) {
  return abbreviation.size() >= 2 && slot_start.size() >= 2 &&
         slot_start[0] == static_cast<std::uint8_t>(abbreviation[0]) &&
         slot_start[1] == static_cast<std::uint8_t>(abbreviation[1]);
}

}  // namespace orvik::template_
