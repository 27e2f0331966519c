// What counts as the same secret: exact, or with the letters in either case.
#include "auth/secret_compare.h"

#include <gtest/gtest.h>

namespace orvik::auth {
namespace {

TEST(SecretCompare, CaseIsIgnoredForLettersOnly) {
  struct Case {
    std::string_view a, b;
    bool exact, ignoring_case;
  };
  const Case cases[] = {
      {"7RV2311A00042", "7RV2311A00042", true, true},
      {"7RV2311A00042", "7rv2311a00042", false, true},
      {"Lisbon ", "LISBON ", false, true},
      {"Lisbon ", "Lisbon", false, false},  // a trailing blank is part of it
      {"[a]", "{a}", false, false},         // one bit apart, but not letters
      {"@", "`", false, false},
      {"", "", true, true},
      {"a", "", false, false},
      {"Zürich", "zürich", false, true},    // other bytes stay as they are
      {"ZÜRICH", "zürich", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(secrets_equal(c.a, c.b), c.exact) << c.a << " / " << c.b;
    EXPECT_EQ(secrets_equal_ignoring_case(c.a, c.b), c.ignoring_case) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace orvik::auth
