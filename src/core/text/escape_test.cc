/*
 * Tests for the escapes and storage encodings in escape.h. Most tests are tables of inputs and
 * expected outputs. Others check that results at the length limits are cut before a whole
 * replacement rather than through it. Round trips check that unescape_html_text undoes
 * escape_html_text and that each storage decoder undoes its encoder, over every short text built
 * by tricky_texts.
 */
#include "core/text/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::core {
namespace {

// One input and its expected output, shared by the tables below.
struct Row {
  std::string in;
  std::string out;
};

TEST(EscapeHtmlText, Replacements) {
  const Row rows[] = {
      {"1<2 & \"x\"", "1&lt;2 &#38; &#34;x&#34;"},
      {"a\\b", "a&#92;b"},
      {"(#)'>", "&#40;&#35;&#41;&#39;&gt;"},
      {"plain / text;=", "plain / text;=", },
      {"", ""},
      {"Caf\xc3\xa9 \xe2\x98\x95", "Caf\xc3\xa9 \xe2\x98\x95"},
      {std::string("\x01\x7f\xff\0z", 5), std::string("\x01\x7f\xff\0z", 5)},
  };
  // The input is streamed on failure, so the failing row is named in the report.
  for (const Row& row : rows) EXPECT_EQ(escape_html_text(row.in), row.out) << row.in;
}

TEST(EscapeHtmlText, NbspVariantAlsoReplacesBlanks) {
  EXPECT_EQ(escape_html_text_nbsp("a b<c"), "a&nbsp;b&lt;c");
  EXPECT_EQ(escape_html_text_nbsp("  "), "&nbsp;&nbsp;");
  EXPECT_EQ(escape_html_text_nbsp("tab\there"), "tab\there");
}

TEST(EscapeUrlPath, LinkBreakingCharactersBecomePercentEscapes) {
  EXPECT_EQ(escape_url_path("My Music/a#1 (live) 100%.mp3"), "My Music/a%231 %28live%29 100%25.mp3");
  EXPECT_EQ(escape_url_path("\"><img src=x onerror='y'>&"), "%22%3E%3Cimg src=x onerror=%27y%27%3E%26");
  EXPECT_EQ(escape_url_path("what?.txt"), "what%3F.txt");
  EXPECT_EQ(escape_url_path("plain/name.txt"), "plain/name.txt");
}

TEST(EscapeScriptText, Replacements) {
  const Row rows[] = {
      {"a\\b", "a\\\\b"},
      {"\"/()#&<>", "\\\"\\/\\(\\)\\#\\&\\<\\>"},
      {"</script><script>", "\\<\\/script\\>\\<script\\>"},
      {"it's", "it's"},
      {"line\nnext\r", "line\\nnext\\r"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(escape_script_text(row.in), row.out) << row.in;
}

TEST(Escapes, CutBeforeAReplacementThatDoesNotFit) {
  const std::size_t max = kEscapedTextMax;
  struct Cut {
    std::string (*escape)(std::string_view);
    std::string in;
    std::string out;
  };
  // Worked limits: max-4 letters plus "&lt;" is exactly max, so it fits. With max-3 letters the
  // 4-character "&lt;" would reach max+1, so the '<' is dropped whole. With the nbsp variant, the
  // 6-character "&nbsp;" would reach max+1, so the text ends there and the 'b' after it is dropped
  // too. For the script escape, max-1 letters leave no room for the 2-character doubled backslash.
  const Cut cuts[] = {
      {escape_html_text, std::string(max, 'a'), std::string(max, 'a')},
      {escape_html_text, std::string(max + 1, 'a'), std::string(max, 'a')},
      {escape_html_text, std::string(max - 4, 'a') + "<", std::string(max - 4, 'a') + "&lt;"},
      {escape_html_text, std::string(max - 3, 'a') + "<", std::string(max - 3, 'a')},
      {escape_html_text_nbsp, std::string(max - 5, 'a') + " b", std::string(max - 5, 'a')},
      {escape_script_text, std::string(max - 1, 'a') + "\\", std::string(max - 1, 'a')},
      {escape_script_text, std::string(max - 2, 'a') + "\\", std::string(max - 2, 'a') + "\\\\"},
  };
  for (const Cut& cut : cuts) {
    std::string got = cut.escape(cut.in);
    // Every case must stay within the limit as well as match the expected text.
    EXPECT_LE(got.size(), max);
    EXPECT_EQ(got, cut.out);
  }
}

TEST(UnescapeHtmlText, Replacements) {
  const Row rows[] = {
      {"&lt;b&gt;", "<b>"},
      {"&#40;&#41;&#34;&#35;&#38;&#39;", "()\"#&'"},
      {"&#92; &amp; &quot; & &l", "&#92; &amp; &quot; & &l"},
      // One pass: an escaped entity comes back as the entity.
      {"&#38;lt;", "&lt;"},
      {"&&lt;", "&<"},
      {"tail &#3", "tail &#3"},
  };
  for (const Row& row : rows) EXPECT_EQ(unescape_html_text(row.in), row.out) << row.in;
}

TEST(UnescapeHtmlText, InputIsCutFirst) {
  const std::size_t max = kUnescapeInputMax;
  // The input is cut to max characters before any entity is read, so 500 extra characters vanish.
  EXPECT_EQ(unescape_html_text(std::string(max + 500, 'x')), std::string(max, 'x'));
  // The entity straddles the cut, so only its '&' is left.
  EXPECT_EQ(unescape_html_text(std::string(max - 1, 'x') + "&lt;"), std::string(max - 1, 'x') + "&");
  // With max-4 characters before it, the 4-character "&lt;" ends exactly at the cut and is still
  // decoded.
  EXPECT_EQ(unescape_html_text(std::string(max - 4, 'x') + "&lt;"), std::string(max - 4, 'x') + "<");
}

TEST(UnescapeHtmlText, ReversesHtmlEscapeOfFormText) {
  // Everything escape_html_text writes except the backslash's "&#92;".
  for (std::string text : {"<a href=\"x\">(1) #2 & 'q'</a>", "&lt; literally", "a&b", ""}) {
    EXPECT_EQ(unescape_html_text(escape_html_text(text)), text) << text;
  }
}

// Every text over the characters the storage encodings treat specially.
std::vector<std::string> tricky_texts(std::string_view alphabet, std::size_t max_length) {
  // The list grows while it is walked, breadth first, so an index is used rather than iterators,
  // which push_back would invalidate. Texts already max_length long get no children, which ends
  // the loop. With 4 characters and length 5 that gives 1+4+16+64+256+1024 = 1365 texts.
  std::vector<std::string> texts{""};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].size() == max_length) continue;
    for (char c : alphabet) texts.push_back(texts[i] + c);
  }
  return texts;
}

TEST(SsidText, Encoding) {
  const Row rows[] = {
      {"a\\b", "a\\\\\\\\b"},
      {"`", "\\\\\\`"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"it's Caf\xc3\xa9", "it's Caf\xc3\xa9"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(encode_ssid_text(row.in), row.out) << row.in;
    EXPECT_EQ(decode_ssid_text(row.out), row.in) << row.out;
  }
}

TEST(SsidText, DecodeCopiesOtherBackslashes) {
  const Row rows[] = {
      {"\\n", "\\n"},
      {"\\\\", "\\\\"},
      {"\\`", "\\`"},
      {"\\\\`", "\\\\`"},
      {"\\\\\\", "\\\\\\"},
      {"end\\", "end\\"},
  };
  for (const Row& row : rows) EXPECT_EQ(decode_ssid_text(row.in), row.out) << row.in;
}

TEST(SsidText, DecodeReversesEncode) {
  for (const std::string& text : tricky_texts("\\`\"a", 5))
    EXPECT_EQ(decode_ssid_text(encode_ssid_text(text)), text) << text;
  for (char c : std::string_view("\\`\"x")) {
    // Each of these characters encodes to at most 4 characters, so 63 of them take at most 252 and
    // fit within kEncodedStoredTextMax (255) uncut.
    std::string longest(63, c);
    EXPECT_EQ(decode_ssid_text(encode_ssid_text(longest)), longest);
  }
}

TEST(SsidText, CutsKeepWholeEscapes) {
  // 63 backslashes fill 252 characters; the 64th would need 256.
  std::string encoded = encode_ssid_text(std::string(64, '\\'));
  EXPECT_EQ(encoded, std::string(252, '\\'));
  EXPECT_EQ(decode_ssid_text(encoded), std::string(63, '\\'));
  // Plain text has nothing to escape, so it is only cut, to 255 characters when encoded and 511
  // when decoded.
  EXPECT_EQ(encode_ssid_text(std::string(300, 'a')), std::string(kEncodedStoredTextMax, 'a'));
  EXPECT_EQ(decode_ssid_text(std::string(600, 'a')), std::string(kDecodedStoredTextMax, 'a'));
}

TEST(PassphraseText, Encoding) {
  const Row rows[] = {
      {"\"`\\", "\\\"\\`\\\\"},
      {"pass word!", "pass word!"},
      {"'$(x)", "'$(x)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(encode_passphrase_text(row.in), row.out) << row.in;
    EXPECT_EQ(decode_passphrase_text(row.out), row.in) << row.out;
  }
  // A backslash before an ordinary character, and a trailing one, are copied unchanged.
  EXPECT_EQ(decode_passphrase_text("\\x\\"), "\\x\\");
}

TEST(PassphraseText, DecodeReversesEncode) {
  for (const std::string& text : tricky_texts("\\`\"a", 5))
    EXPECT_EQ(decode_passphrase_text(encode_passphrase_text(text)), text) << text;
  std::string longest(64, '\\');
  // 64 backslashes encode to 128 characters, well under the limit, so the round trip is whole.
  EXPECT_EQ(decode_passphrase_text(encode_passphrase_text(longest)), longest);
}

TEST(PassphraseText, CutsKeepWholeEscapes) {
  // Each '"' becomes 2 characters. 127 of them take 254; the 128th would need 256, over 255, so it
  // is left out.
  EXPECT_EQ(encode_passphrase_text(std::string(200, '"')).size(), 254u);
  // The 600 backslashes decode pairwise to 300, which is under the 511 limit.
  EXPECT_EQ(decode_passphrase_text(std::string(600, '\\')), std::string(300, '\\'));
  EXPECT_EQ(decode_passphrase_text(std::string(1200, 'p')), std::string(kDecodedStoredTextMax, 'p'));
}

}  // namespace
}  // namespace orvik::core
