#include "template/strings/language_slots.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "template/strings/language_table_test_support.h"

namespace orvik::template_ {
namespace {

using testing::bytes_of;

// A table of `n` bytes: prefix, archive name, pseudo-random bytes, then
// `zero_tail` zero bytes (as a tar archive ends) and the checksum byte. The
// content is nudged so that the checksum byte is not zero.
std::string table_of(std::size_t n, std::size_t zero_tail, unsigned seed) {
  std::string t = "NLlanguage_table.tar.gz";
  t.push_back('\0');
  std::mt19937 rng(seed);
  while (t.size() + zero_tail + 1 < n) t.push_back(static_cast<char>(rng() % 255 + 1));
  t.append(zero_tail, '\0');
  t.resize(n - 1, '\0');
  if (complement_sum(bytes_of(t)) == 0) t[30] = static_cast<char>(t[30] + 1);
  t.push_back(static_cast<char>(complement_sum(bytes_of(t))));
  return t;
}

TEST(LanguageSlots, EverySizeClassReadsBackWholly) {
  struct Case {
    std::size_t n;
    std::size_t stored;  // what the trailer keeps
  } const cases[] = {
      {100, 100},          {255, 255},          {256, 0 * 1024 + 0},  {511, 255},
      {512, 0},            {767, 255},          {768, 0},             {1023, 255},
      {1024, 1024},        {1044, 1044},        {1300, 1044},         {1600, 1024 + 64},
      {1900, 1024 + 108},  {2047, 1024 + 255},  {2563, 2048 + 3},     {262140, 261120 + 252},
  };
  auto slot = std::make_unique<Slot>();
  for (const Case& c : cases) {
    for (std::size_t zero_tail : {std::size_t{0}, std::min<std::size_t>(1024, c.n / 2)}) {
      SCOPED_TRACE("n=" + std::to_string(c.n) + " zero tail " + std::to_string(zero_tail));
      const std::string table = table_of(c.n, zero_tail, static_cast<unsigned>(c.n));
      build_slot(bytes_of(table), *slot);
      EXPECT_EQ(stored_length(*slot), c.stored);
      EXPECT_TRUE(slot_checksum_ok(*slot));
      ASSERT_EQ(recovered_length(*slot), c.n);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot->data()), c.n), table);
    }
  }
}

TEST(LanguageSlots, DamagedSlotsAreRefused) {
  auto slot = std::make_unique<Slot>();
  const std::string table = table_of(1300, 0, 7);

  build_slot(bytes_of(table), *slot);
  (*slot)[kSlotSumByte] ^= 1;
  EXPECT_FALSE(slot_checksum_ok(*slot));

  // A table byte changed and the slot checksum made to fit again: the
  // table's own checksum no longer matches any candidate.
  build_slot(bytes_of(table), *slot);
  (*slot)[100] ^= 0x55;
  (*slot)[kSlotSumByte] = complement_sum(Bytes(slot->data(), kSlotKiBByte + 1));
  EXPECT_TRUE(slot_checksum_ok(*slot));
  EXPECT_EQ(recovered_length(*slot), std::nullopt);

  // Something after the table where only zero bytes belong.
  build_slot(bytes_of(table), *slot);
  (*slot)[5000] = 1;
  EXPECT_EQ(recovered_length(*slot), std::nullopt);

  // Erased flash: all bytes 0xff.
  slot->fill(0xff);
  EXPECT_FALSE(slot_checksum_ok(*slot));
  EXPECT_EQ(recovered_length(*slot), std::nullopt);
}

TEST(LanguageSlots, TheSlotOfALanguageIsFoundByTwoCharacters) {
  const std::string nl = "NLxx", en = "Enxx", tp = "TPxx";
  EXPECT_TRUE(slot_is_of(bytes_of(nl), "NL"));
  EXPECT_TRUE(slot_is_of(bytes_of(en), "Eng"));
  EXPECT_TRUE(slot_is_of(bytes_of(tp), "TPR"));
  EXPECT_FALSE(slot_is_of(bytes_of(nl), "PL"));
  EXPECT_FALSE(slot_is_of(bytes_of(nl), "N"));
  EXPECT_FALSE(slot_is_of(bytes_of(std::string("N")), "NL"));
}

}  // namespace
}  // namespace orvik::template_
