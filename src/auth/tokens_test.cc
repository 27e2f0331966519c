// Login tokens against an independent computation (Python's hmac, hashlib,
// base64 and json modules), and the claims' limit.
#include "auth/tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/build_settings.h"
#include "platform/sandbox_fixture_test.h"

namespace orvik::auth {
namespace {

// Runs a Python program with base64-encoded arguments (so no text needs
// shell quoting) and returns what it prints.
std::string python(const std::string& program, std::initializer_list<std::string_view> args) {
  std::string line = "/usr/bin/python3 -c '" + program + "'";
  for (std::string_view a : args) line += " '" + base64_text(a) + "'";
  std::string out;
  if (std::FILE* p = ::popen(line.c_str(), "r")) {
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

constexpr const char* kPythonToken = R"(
import base64, hashlib, hmac, sys
sub, now, mac, iss = (base64.b64decode(a).decode() for a in sys.argv[1:])
b64 = lambda t: base64.b64encode(t.encode()).decode()
signing = b64("{\"typ\":\"JWT\",\"alg\":\"HS256\"}") + "." + b64(
    "{\"exp\":\"%d\",\"iss\":\"%s\",\"sub\":\"%s\"}" % (int(now) + 3600, iss, sub))
key = mac.upper().encode()
print(signing + "." + hmac.new(key, signing.encode(), hashlib.sha256).hexdigest(), end="")
)";

TEST(Token, EqualsAnIndependentComputation) {
  platform::testing::TempRoot root;
  struct Case {
    const char* subject;
    long now;
    const char* mac;
  };
  const Case cases[] = {
      {"", 4242, "02:ab:cd:ef:01:23"},  // the web cookie
      {"Mozilla/5.0 (X11; Linux x86_64)", 1, "02:AB:CD:EF:01:23"},
      {"", 99999, ""},  // client not found: empty key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    std::string token = make_token(c.subject, c.now, c.mac);
    std::string expected =
        python(kPythonToken, {c.subject, std::to_string(c.now), c.mac, core::build::kTokenIssuer});
    ASSERT_FALSE(expected.empty()) << "python3 did not run";
    EXPECT_EQ(token, expected);
    EXPECT_EQ(root.read("/tmp/jwt_local"), token);
  }
}

TEST(Token, HeaderIsTheFixed36CharactersAndLetterCaseOfTheMacDoesNotMatter) {
  platform::testing::TempRoot root;
  std::string lower = make_token("x", 10, "02:ab:cd:ef:01:23");
  std::string upper = make_token("x", 10, "02:AB:CD:EF:01:23");
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(lower.substr(0, lower.find('.')), "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9");
  EXPECT_NE(make_token("x", 10, "02:ab:cd:ef:01:24"), lower);
}

TEST(Token, DigestsMatchTheirStandardVectors) {
  auto hex = [](const Digest& d) {
    std::string s;
    char b[3];
    for (auto x : d) {
      std::snprintf(b, sizeof b, "%02x", x);
      s += b;
    }
    return s;
  };
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231, test case 2.
  EXPECT_EQ(hex(hmac_sha256("what do ya want for nothing?", "Jefe")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(base64_text("ab"), "YWI=");
  EXPECT_EQ(base64_text(""), "");
}

// Prints how the claims' subject relates to the agent: "whole", "prefix" or
// "bad" (also for claims that are not the three-member JSON object).
constexpr const char* kPythonSubject = R"(
import base64, json, sys
text, agent = (base64.b64decode(a).decode("latin-1") for a in sys.argv[1:])
try:
    claims = json.loads(text)
    ok = list(claims) == ["exp", "iss", "sub"] and isinstance(claims["exp"], str)
except ValueError:
    ok = False
sub = claims["sub"] if ok else None
print("bad" if not ok else "whole" if sub == agent else "prefix" if agent.startswith(sub) else "bad", end="")
)";

TEST(Token, ClaimsAreJsonWithinTheirLimitWhateverTheUserAgent) {
  struct Case {
    std::string agent;
    const char* subject;  // how much of it the claims keep
  };
  const Case cases[] = {
      {"Agent \"quoted\" back\\slash", "whole"},
      {std::string("tab\tnew\nline\x01\x1f end\x7f"), "whole"},
      {std::string(300, 'A'), "prefix"},
      {std::string(200, '"'), "prefix"},  // an escape is never split
      {std::string(100, '\x02'), "prefix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.agent.substr(0, 20));
    std::string claims = token_claims(c.agent, 123);
    EXPECT_LE(claims.size(), kClaimsMax);
    EXPECT_EQ(python(kPythonSubject, {claims, c.agent}), c.subject) << claims;
  }
  // A cut leaves no room for one more escaped character.
  EXPECT_GT(token_claims(std::string(200, '"'), 123).size() + 2, kClaimsMax);
  EXPECT_TRUE(token_claims("", 100).starts_with(R"({"exp":"3700","iss":")"));
}

}  // namespace
}  // namespace orvik::auth
