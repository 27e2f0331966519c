/*
 * Stores guest login places in a fixed-size file of kGuestSlots records of kGuestSlotSize bytes
 * each. Each record holds three NUL-padded text fields of kGuestTextSize bytes (address, MAC,
 * device) followed by a native int time. The encode and decode functions convert between that
 * image and GuestSlots, and load and store go through the guest file. admit_guest and
 * free_guest_slot change only the slots in memory, so a caller loads, edits and then stores.
 */
#include "auth/guest_slots.h"

#include <cstring>
#include <optional>

#include "auth/login_files.h"
#include "core/text/status_files.h"

namespace orvik::auth {
namespace {

// The record layout rests on these sizes; changing either one changes the file format.
static_assert(kGuestSlotSize == 100);
static_assert(sizeof(int) == 4);

constexpr std::size_t kFileSize = kGuestSlots * kGuestSlotSize;

void put_text(char* field, std::string_view text) {
  std::string cut = slot_text(text);
  // No terminator is copied. The field's last byte stays NUL from the zero-filled image, because
  // slot_text leaves at most kGuestTextSize - 1 bytes.
  std::memcpy(field, cut.data(), cut.size());
}

std::string get_text(const char* field) {
  // strnlen stops at the first NUL or after kGuestTextSize - 1 bytes, so a field without a NUL
  // still yields no more than that.
  return std::string(field, strnlen(field, kGuestTextSize - 1));
}

}  // namespace

std::string slot_text(std::string_view text) {
  // Text after an embedded NUL is dropped, then the rest is cut to the field's capacity.
  // Comparisons therefore see exactly what a stored field decodes to.
  text = text.substr(0, text.find('\0'));
  return std::string(text.substr(0, kGuestTextSize - 1));
}

std::string encode_guest_slots(const GuestSlots& slots) {
  std::string image(kFileSize, '\0');
  for (std::size_t i = 0; i < kGuestSlots; ++i) {
    char* slot = image.data() + i * kGuestSlotSize;
    put_text(slot, slots[i].address);
    put_text(slot + kGuestTextSize, slots[i].mac);
    put_text(slot + 2 * kGuestTextSize, slots[i].device);
    std::memcpy(slot + 3 * kGuestTextSize, &slots[i].time, sizeof(int));
  }
  return image;
}

GuestSlots decode_guest_slots(std::string_view image) {
  GuestSlots slots;
  // A short image decodes only its whole records; the remaining slots keep their default values.
  for (std::size_t i = 0; i < kGuestSlots && (i + 1) * kGuestSlotSize <= image.size(); ++i) {
    const char* slot = image.data() + i * kGuestSlotSize;
    slots[i].address = get_text(slot);
    slots[i].mac = get_text(slot + kGuestTextSize);
    slots[i].device = get_text(slot + 2 * kGuestTextSize);
    std::memcpy(&slots[i].time, slot + 3 * kGuestTextSize, sizeof(int));
  }
  return slots;
}

bool load_existing_guest_slots(GuestSlots& slots) {
  // Reads no more than one full image; a failed read is reported as false.
  std::optional<std::string> image = core::read_file_head(kGuestFile, kFileSize);
  if (!image) return false;
  slots = decode_guest_slots(*image);
  return true;
}

bool load_guest_slots(GuestSlots& slots) {
  if (load_existing_guest_slots(slots)) return true;
  // When no file could be read, empty slots are written so that the next load finds one. The
  // result is whether that write succeeded.
  slots = GuestSlots{};
  return store_guest_slots(slots);
}

bool store_guest_slots(const GuestSlots& slots) {
  return replace_text_file(kGuestFile, encode_guest_slots(slots));
}

GuestAdmission admit_guest(GuestSlots& slots, const GuestVisit& visit) {
  // Compared as stored, so a long (IPv6) address still finds its own place.
  const std::string address = slot_text(visit.address);
  for (GuestSlot& slot : slots) {
    if (!slot.used() || slot.address != address) continue;
    // A returning guest within kIdleLimit of its last visit is refreshed. Past that limit its
    // place is freed and the visit is refused as idle.
    if (visit.now - slot.time <= kIdleLimit) {
      slot.time = static_cast<int>(visit.now);
      return GuestAdmission::accepted;
    }
    slot.address = kFreeMarker;
    return GuestAdmission::idle;
  }
  // Otherwise the first unused place takes the visit's cut texts.
  for (GuestSlot& slot : slots) {
    if (slot.used()) continue;
    slot = {address, slot_text(visit.mac), slot_text(visit.device), static_cast<int>(visit.now)};
    return GuestAdmission::accepted;
  }
  // With every place in use, only the first idle place is freed on each call, and this visit is
  // still refused.
  for (GuestSlot& slot : slots) {
    if (visit.now - slot.time <= kIdleLimit) continue;
    // Freed now; the guest's next attempt finds it.
    slot.address = kFreeMarker;
    return GuestAdmission::idle;
  }
  // Only the first place is taken back by its machine under a new address.
  const std::string mac = slot_text(visit.mac);
  GuestSlot& first = slots.front();
  // An empty or free-marker MAC never matches, so an unknown machine cannot take over the first
  // place.
  if (mac.empty() || mac == kFreeMarker || first.mac != mac) return GuestAdmission::full;
  first.address = address;
  first.time = static_cast<int>(visit.now);
  return GuestAdmission::accepted;
}

bool free_guest_slot(GuestSlots& slots, std::string_view address) {
  const std::string stored = slot_text(address);
  for (GuestSlot& slot : slots) {
    // Only the first used place with this address is freed. The result tells whether any was
    // found.
    if (!slot.used() || slot.address != stored) continue;
    slot.address = kFreeMarker;
    return true;
  }
  return false;
}

}  // namespace orvik::auth
