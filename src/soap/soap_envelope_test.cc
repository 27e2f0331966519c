/*
 * Checks the envelope reader against literal texts. A table of bodies pairs each with its expected
 * items, and further tests cover the 32-item cap and first-match lookup. The last tests read
 * through a BodyInput over an fmemopen stream, where the declared length and the 32,767-byte
 * window decide what is parsed and how far the stream is read.
 */
#include "soap/soap_envelope.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace orvik::soap {
namespace {

// Wraps the inputs in a prefixed SetEnable action element, so the list ends at "</M1:SetEnable".
std::string envelope(std::string_view inside) {
  return "<?xml version=\"1.0\"?>\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"x\">\r\n<SOAP-ENV:Body>\r\n"
         "<M1:SetEnable xmlns:M1=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">\r\n" +
         std::string(inside) + "\r\n</M1:SetEnable>\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
}

struct ParseCase {
  const char* what;
  std::string text;
  SoapItems expected;
};

TEST(SoapEnvelope, ItemsOfTheActionElement) {
  // The NUL case builds its text with length 29: 14 characters of NewA, the NUL, and 14 of NewB,
  // so the NUL and what follows really reach the parser.
  const ParseCase cases[] = {
      {"two inputs", envelope("<Username>admin</Username>\r\n<Password>pass word</Password>"),
       {{"Username", "admin"}, {"Password", "pass word"}}},
      {"values are raw: entities and white space kept",
       envelope("<NewName> a&amp;b &lt;c&gt; </NewName>"), {{"NewName", " a&amp;b &lt;c&gt; "}}},
      {"empty and self-closing elements are present and empty",
       envelope("<NewA></NewA><NewB/><NewC attr=\"1\" /><NewD>x</NewD>"),
       {{"NewA", ""}, {"NewB", ""}, {"NewC", ""}, {"NewD", "x"}}},
      {"a prefix on the start tag is dropped", envelope("<n:NewA xmlns:n=\"u\">1</NewA>"), {{"NewA", "1"}}},
      {"prefixed start and closing tags end the list",
       envelope("<n:NewA>1</n:NewA><NewB>2</NewB>"), {}},
      {"... unless an unprefixed closing tag follows",
       envelope("<n:NewA>1</n:NewA><NewB>2</NewB></NewA>"), {{"NewA", "1</n:NewA><NewB>2</NewB>"}}},
      {"a closing tag twice: the value runs to the last",
       envelope("<NewA>1</NewA><NewB>2</NewB><NewA>3</NewA>"),
       {{"NewA", "1</NewA><NewB>2</NewB><NewA>3"}}},
      {"no Body", "<Envelope><M:SetEnable><NewA>1</NewA></M:SetEnable></Envelope>", {}},
      {"self-closing action element", "<s:Body><M1:GetInfo xmlns:M1=\"u\"/><NewA>1</NewA></s:Body>", {}},
      {"the action's closing tag ends the list", envelope("<NewA>1</NewA>") + "<NewB>2</NewB>",
       {{"NewA", "1"}}},
      {"no closing tag: the list ends", envelope("<NewA>1<NewB>2</NewB>"), {}},
      {"the text ends at a NUL", envelope(std::string("<NewA>1</NewA>\0<NewB>2</NewB>", 29)),
       {{"NewA", "1"}}},
      {"a tag without '>'", "<s:Body><M:A><NewA", {}},
  };
  // Each case compares the whole item vector, names and values in order, and reports its
  // description on failure.
  for (const ParseCase& c : cases) EXPECT_EQ(parse_soap_text(c.text), c.expected) << c.what;
}

// 33 elements go in; the reader keeps 32, so N32 is the last and N33 cannot be looked up.
TEST(SoapEnvelope, AThirtyThirdElementIsNotSeen) {
  std::string inside;
  for (int i = 1; i <= 33; ++i) inside += "<N" + std::to_string(i) + ">" + std::to_string(i) + "</N" + std::to_string(i) + ">";
  SoapItems items = parse_soap_text(envelope(inside));
  ASSERT_EQ(items.size(), kItemsMax);
  EXPECT_EQ(items.back().name, "N32");
  EXPECT_EQ(soap_item("N33", items), std::nullopt);
}

// Lookup is case-sensitive, returns the first of duplicate names, and gives "" rather than nullopt
// for a present empty value.
TEST(SoapEnvelope, FirstItemOfANameWins) {
  SoapItems items{{"A", "1"}, {"B", ""}, {"A", "2"}};
  EXPECT_EQ(soap_item("A", items), "1");
  EXPECT_EQ(soap_item("B", items), "");
  EXPECT_EQ(soap_item("a", items), std::nullopt);
}

// The reader takes at most 32,767 bytes of the declared body, discards the
// rest of the declared body and never reads past it.
TEST(SoapEnvelope, ReadsWithinTheDeclaredBody) {
  std::string body = envelope("<NewA>1</NewA>");
  // Cut inside the element's closing tag.
  const long long cut = static_cast<long long>(body.find("</NewA>")) + 3;
  body.resize(40000, ' ');
  body += "after the body";
  struct Case {
    long long declared;
    bool parsed;
  } cases[] = {{40000, true}, {cut, false}, {0, false}};
  // With declared 40000 the envelope lies inside the 32,767-byte window and parses; with 0 nothing
  // is read. In every case ftell equals the declared length, so "after the body" is never read.
  for (const Case& c : cases) {
    FILE* in = fmemopen(body.data(), body.size(), "r");
    ASSERT_NE(in, nullptr);
    core::BodyInput input(in, c.declared, "test", 1);
    SoapItems items = read_soap_items(input);
    EXPECT_EQ(!items.empty(), c.parsed) << c.declared;
    EXPECT_EQ(input.remaining(), 0);
    EXPECT_EQ(ftell(in), c.declared);
    fclose(in);
  }
}

// The envelope starts 5 bytes before the window's end, so its Body tag falls outside what is
// parsed. The whole declared body is still consumed.
TEST(SoapEnvelope, AnEnvelopeBeyondTheWindowIsNotSeen) {
  std::string body(kEnvelopeMax - 5, ' ');
  body += envelope("<NewA>1</NewA>");
  FILE* in = fmemopen(body.data(), body.size(), "r");
  core::BodyInput input(in, static_cast<long long>(body.size()), "test", 1);
  EXPECT_TRUE(read_soap_items(input).empty());
  EXPECT_EQ(ftell(in), static_cast<long>(body.size()));
  fclose(in);
}

}  // namespace
}  // namespace orvik::soap
