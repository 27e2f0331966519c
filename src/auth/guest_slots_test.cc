// The guest places: file layout and the place rules.
#include "auth/guest_slots.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvik::auth {
namespace {

GuestSlots full_at(long time) {
  GuestSlots slots;
  for (std::size_t i = 0; i < kGuestSlots; ++i) {
    std::string n = std::to_string(10 + i);
    slots[i] = {"192.168.1." + n, "02:00:00:00:00:" + n, "br0", static_cast<int>(time)};
  }
  return slots;
}

TEST(GuestSlots, FileLayoutIsEightHundredByteRecords) {
  GuestSlots slots;
  slots[1] = {"192.168.1.7", "02:00:00:00:00:07", "br0", 1234};
  std::string image = encode_guest_slots(slots);
  ASSERT_EQ(image.size(), 800u);
  // A free place: the three texts "null" and time 0.
  EXPECT_EQ(std::string(image.data(), 5), std::string("null\0", 5));
  EXPECT_EQ(std::string(image.data() + 32, 5), std::string("null\0", 5));
  EXPECT_EQ(std::string(image.data() + 64, 5), std::string("null\0", 5));
  const char* second = image.data() + 100;
  EXPECT_STREQ(second, "192.168.1.7");
  EXPECT_STREQ(second + 32, "02:00:00:00:00:07");
  EXPECT_STREQ(second + 64, "br0");
  int time;
  std::memcpy(&time, second + 96, 4);
  EXPECT_EQ(time, 1234);

  GuestSlots back = decode_guest_slots(image);
  EXPECT_EQ(back[1].address, "192.168.1.7");
  EXPECT_EQ(back[1].time, 1234);
  EXPECT_FALSE(back[0].used());
  // A short file leaves the missing places free.
  GuestSlots cut = decode_guest_slots(image.substr(0, 150));
  EXPECT_TRUE(cut[0].address == "null" && !cut[1].used());
}

TEST(GuestSlots, TextsAreCutTo31Characters) {
  GuestSlots slots;
  std::string v6 = "2001:db8:1234:5678:9abc:def0:1234:5678";
  slots[0] = {v6, "m", "br0", 1};
  GuestSlots back = decode_guest_slots(encode_guest_slots(slots));
  EXPECT_EQ(back[0].address, v6.substr(0, 31));
  // A long address still finds its own place instead of taking a new one.
  GuestSlots table;
  ASSERT_EQ(admit_guest(table, {v6, "02:00:00:00:00:01", "br0", 100}), GuestAdmission::accepted);
  table = decode_guest_slots(encode_guest_slots(table));
  ASSERT_EQ(admit_guest(table, {v6, "02:00:00:00:00:01", "br0", 150}), GuestAdmission::accepted);
  EXPECT_EQ(table[0].time, 150);
  EXPECT_FALSE(table[1].used());
}

TEST(GuestSlots, PlaceRules) {
  // Own place: stamped while active, freed after more than 300 idle seconds.
  GuestSlots slots = full_at(1000);
  EXPECT_EQ(admit_guest(slots, {"192.168.1.12", "x", "br0", 1300}), GuestAdmission::accepted);
  EXPECT_EQ(slots[2].time, 1300);
  EXPECT_EQ(admit_guest(slots, {"192.168.1.13", "x", "br0", 1301}), GuestAdmission::idle);
  EXPECT_FALSE(slots[3].used());
  EXPECT_EQ(slots[3].mac, "02:00:00:00:00:13");  // the rest of a freed place stays

  // First free place.
  EXPECT_EQ(admit_guest(slots, {"192.168.1.50", "02:00:00:00:00:50", "ath0", 1302}),
            GuestAdmission::accepted);
  EXPECT_EQ(slots[3].address, "192.168.1.50");
  EXPECT_EQ(slots[3].device, "ath0");

  // All active: a ninth guest is refused and nothing changes.
  slots = full_at(1000);
  GuestSlots before = slots;
  EXPECT_EQ(admit_guest(slots, {"192.168.1.60", "02:00:00:00:00:60", "br0", 1200}),
            GuestAdmission::full);
  EXPECT_EQ(encode_guest_slots(slots), encode_guest_slots(before));

  // The first idle place is freed; the next attempt takes it.
  slots[5].time = 800;
  EXPECT_EQ(admit_guest(slots, {"192.168.1.60", "02:00:00:00:00:60", "br0", 1200}),
            GuestAdmission::idle);
  EXPECT_FALSE(slots[5].used());
  EXPECT_EQ(admit_guest(slots, {"192.168.1.60", "02:00:00:00:00:60", "br0", 1201}),
            GuestAdmission::accepted);
  EXPECT_EQ(slots[5].address, "192.168.1.60");

  // The first place's machine under a new address keeps its place; the
  // machine of any other place is refused and nothing changes.
  slots = full_at(1000);
  EXPECT_EQ(admit_guest(slots, {"192.168.1.99", "02:00:00:00:00:10", "br0", 1100}),
            GuestAdmission::accepted);
  EXPECT_EQ(slots[0].address, "192.168.1.99");
  EXPECT_EQ(slots[0].time, 1100);
  before = slots;
  EXPECT_EQ(admit_guest(slots, {"192.168.1.98", "02:00:00:00:00:16", "br0", 1100}),
            GuestAdmission::full);
  EXPECT_EQ(encode_guest_slots(slots), encode_guest_slots(before));
  // A client without a MAC never matches a place whose MAC was not learnt.
  slots[0].mac = "";
  EXPECT_EQ(admit_guest(slots, {"192.168.1.97", "", "br0", 1100}), GuestAdmission::full);
}

}  // namespace
}  // namespace orvik::auth
