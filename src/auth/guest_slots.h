// The eight guest places of "/tmp/AUTH_login_guest": 100-byte records back
// to back (address, MAC and interface as 32-byte NUL-terminated texts, then
// the uptime of the last accepted request as a native-endian 4-byte int).
// The address "null" marks a free place.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvik::auth {

inline constexpr std::size_t kGuestSlots = 8;
inline constexpr std::size_t kGuestTextSize = 32;  // NUL included
inline constexpr std::size_t kGuestSlotSize = 3 * kGuestTextSize + 4;
inline constexpr std::string_view kFreeMarker = "null";

struct GuestSlot {
  std::string address{kFreeMarker};
  std::string mac{kFreeMarker};
  std::string device{kFreeMarker};
  int time = 0;

  bool used() const { return address != kFreeMarker; }
};

using GuestSlots = std::array<GuestSlot, kGuestSlots>;

// A text as a slot keeps it: cut to 31 characters and at the first NUL.
std::string slot_text(std::string_view text);

// The file image and back. A short image leaves the missing places free.
std::string encode_guest_slots(const GuestSlots& slots);
GuestSlots decode_guest_slots(std::string_view image);

// Reads the file; creates it with eight free places when it is missing.
// False when it can neither be read nor created.
bool load_guest_slots(GuestSlots& slots);
// Reads the file when it exists.
bool load_existing_guest_slots(GuestSlots& slots);
// Writes all eight places back in one step.
bool store_guest_slots(const GuestSlots& slots);

// A guest's request, for the place rules below.
struct GuestVisit {
  std::string_view address;
  std::string_view mac;
  std::string_view device;
  long now;
};

enum class GuestAdmission {
  accepted,  // a place is the guest's, stamped now
  idle,      // a place was freed for idleness: log in again
  full,      // all eight places are active, nothing changed
};

// The place rules, in order: the guest's own place (stamped, or freed after
// more than 300 idle seconds), the first free place, freeing the first idle
// place, and the first place's machine (same MAC) under a new address. A
// machine of any other place that changed its address waits until its old
// place is idle.
GuestAdmission admit_guest(GuestSlots& slots, const GuestVisit& visit);

// Frees the place held by the address; false when there is none.
bool free_guest_slot(GuestSlots& slots, std::string_view address);

}  // namespace orvik::auth
