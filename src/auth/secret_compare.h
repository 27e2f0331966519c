// Comparing secrets (passwords, recovery answers, the serial number) in a
// time that depends neither on their contents nor on where they differ.
#pragma once

#include <string_view>

namespace orvik::auth {

// Exact comparison.
bool secrets_equal(std::string_view a, std::string_view b);

// The same with the ASCII letters of both taken in one case, as recovery
// compares the serial number and the answers.
bool secrets_equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace orvik::auth
