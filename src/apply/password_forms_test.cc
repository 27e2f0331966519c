// The wrapped secrets of the password page.
#include "apply/password_forms.h"

#include <gtest/gtest.h>

#include "auth/tokens.h"

namespace orvik::apply {
namespace {

// With a limit of 35 decoded bytes, 33 characters fit between the two wrapping characters; 34 make
// 36 bytes and are refused. A field that decodes to nothing, or to one character, is refused too.
TEST(UnwrapSecret, TakesTheTextInsideItsWrappingWithinTheLimit) {
  using auth::base64_text;
  struct Case {
    const char* what;
    std::optional<std::string> field;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"a password", base64_text("*secret*"), "secret"},
      {"empty inside", base64_text("**"), ""},
      {"any wrapping characters", base64_text("xpassy"), "pass"},
      {"UTF-8 inside", base64_text("*Zürich*"), "Zürich"},
      {"the longest", base64_text("*" + std::string(33, 'a') + "*"), std::string(33, 'a')},
      {"one too long", base64_text("*" + std::string(34, 'a') + "*"), std::nullopt},
      {"no room for the wrapping", base64_text("*"), std::nullopt},
      {"nothing", "", std::nullopt},
      {"field missing", std::nullopt, std::nullopt},
      {"control character", base64_text("*a\nb*"), std::nullopt},
      {"delete character", base64_text("*a\x7f" "b*"), std::nullopt},
  };
  // The "field missing" case passes an empty optional rather than an empty string.
  for (const Case& c : cases) {
    std::optional<std::string_view> field;
    if (c.field) field = *c.field;
    EXPECT_EQ(unwrap_secret(field, kWrappedPasswordMax), c.text) << c.what;
  }
}

}  // namespace
}  // namespace orvik::apply
