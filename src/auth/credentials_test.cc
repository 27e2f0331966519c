// Decoding Basic credentials and comparing them.
#include "auth/credentials.h"

#include <gtest/gtest.h>

#include "auth/tokens.h"

namespace orvik::auth {
namespace {

TEST(Credentials, DecodeSkipsForeignCharactersAndRefusesOverlongTexts) {
  struct Case {
    std::string authorization;
    std::optional<std::string> decoded;
  };
  // A text no longer than "Basic " decodes to an empty string, not nullopt. 127 bytes is the
  // longest accepted result. 128 bytes, or a real pair padded past the cap, is refused.
  const Case cases[] = {
      {"Basic YWRtaW46cGFzc3dvcmQ=", "admin:password"},
      {"basic YWRt aW46\r\ncGFz*c3dvcmQ", "admin:password"},  // other characters skipped
      {"Basic YW=Rt", "adm"},                                 // '=' is skipped too
      {"Basic ", ""},
      {"Bas", ""},
      {"Basic " + base64_text(std::string(127, 'x')), std::string(127, 'x')},
      {"Basic " + base64_text(std::string(128, 'x')), std::nullopt},  // not cut to 127
      {"Basic " + base64_text("admin:password" + std::string(200, ' ')), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.authorization);
    EXPECT_EQ(decode_credentials(c.authorization), c.decoded);
  }
}

TEST(Credentials, BasicPrefixIgnoresCase) {
  EXPECT_TRUE(is_basic("Basic x"));
  EXPECT_TRUE(is_basic("bAsIc "));
  // "Basic" without its space is one character shorter than the prefix.
  EXPECT_FALSE(is_basic("Basic"));
  EXPECT_FALSE(is_basic("Bearer x"));
}

TEST(Credentials, EqualOnlyForTheExactNameAndPassword) {
  EXPECT_TRUE(credentials_equal("admin:secret", "admin", "secret"));
  // With an empty password the expected text is "admin:" with nothing after the colon.
  EXPECT_TRUE(credentials_equal("admin:", "admin", ""));
  EXPECT_FALSE(credentials_equal("admin:", "admin", "secret"));
  EXPECT_FALSE(credentials_equal("admin:secre", "admin", "secret"));
  EXPECT_FALSE(credentials_equal("admin:secret2", "admin", "secret"));
  // Names are compared with case, unlike the Basic prefix.
  EXPECT_FALSE(credentials_equal("Admin:secret", "admin", "secret"));
  // The trailing NUL is part of the compared text, so the digests differ and the pair does not
  // match.
  EXPECT_FALSE(credentials_equal(std::string("admin:secret\0", 13), "admin", "secret"));
}

}  // namespace
}  // namespace orvik::auth
