/*
 * Each escaper maps every character through a table to its escaped form, or keeps it, and stops
 * before the output would pass its limit; each decoder replaces, at each position, the first table
 * entry whose escaped form starts there, else copies one character, until its output limit. The
 * SSID and passphrase pairs turn quotes, backticks and backslashes into backslashed forms for
 * storage and back. escape_url_path percent-encodes a fixed set of characters with no length
 * limit.
 */
#include "core/text/escape.h"

#include <algorithm>
#include <span>

namespace orvik::core {
namespace {

// One character and the text that stands for it in the escaped form.
struct Replacement {
  char plain;
  std::string_view escaped;
};

constexpr Replacement kScriptReplacements[] = {
    {'\\', "\\\\"}, {'"', "\\\""}, {'/', "\\/"}, {'(', "\\("},  {')', "\\)"},
    {'#', "\\#"},   {'&', "\\&"},  {'<', "\\<"}, {'>', "\\>"},
    // A line end inside a script string literal breaks the whole script.
    {'\n', "\\n"},  {'\r', "\\r"},
};

constexpr Replacement kHtmlReplacements[] = {
    {'\\', "&#92;"}, {'"', "&#34;"}, {'(', "&#40;"}, {')', "&#41;"}, {'#', "&#35;"},
    {'&', "&#38;"},  {'<', "&lt;"},  {'>', "&gt;"},  {'\'', "&#39;"},
};

constexpr Replacement kHtmlNbspReplacements[] = {
    {'\\', "&#92;"}, {'"', "&#34;"}, {'(', "&#40;"}, {')', "&#41;"},  {'#', "&#35;"},
    {'&', "&#38;"},  {'<', "&lt;"},  {'>', "&gt;"},  {'\'', "&#39;"}, {' ', "&nbsp;"},
};

// Form input: only these eight; "&#92;" and every other entity stay as typed.
constexpr Replacement kHtmlUnescapes[] = {
    {'<', "&lt;"},  {'>', "&gt;"},  {'(', "&#40;"}, {')', "&#41;"},
    {'"', "&#34;"}, {'#', "&#35;"}, {'&', "&#38;"}, {'\'', "&#39;"},
};

// A backslash becomes four backslashes, a backtick three backslashes and the backtick, a quote a
// backslash and the quote.
constexpr Replacement kSsidEncodes[] = {
    {'\\', "\\\\\\\\"},
    {'`', "\\\\\\`"},
    {'"', "\\\""},
};

// Tried in order at each position.
constexpr Replacement kSsidDecodes[] = {
    {'"', "\\\""},
    {'`', "\\\\\\`"},
    {'\\', "\\\\\\\\"},
};

// Encoding and decoding use the same pairs.
constexpr Replacement kPassphraseEscapes[] = {
    {'"', "\\\""},
    {'`', "\\`"},
    {'\\', "\\\\"},
};

// Output grows one unit at a time: a replacement or the character itself.
std::string encode(std::string_view text, std::span<const Replacement> table, std::size_t max) {
  std::string out;
  out.reserve(std::min(text.size(), max));
  for (char c : text) {
    std::string_view unit(&c, 1);
    for (const Replacement& r : table) {
      if (r.plain == c) {
        unit = r.escaped;
        break;
      }
    }
    // The whole unit is dropped rather than cut, so an escape is never left half written. Example:
    // with max 5 and "abcd" written, '<' in HTML becomes "&lt;" for 8 characters, so the result
    // stays "abcd".
    if (out.size() + unit.size() > max) break;
    out += unit;
  }
  return out;
}

std::string decode(std::string_view text, std::span<const Replacement> table, std::size_t max) {
  std::string out;
  out.reserve(std::min(text.size(), max));
  std::size_t i = 0;
  // The limit counts decoded characters; each escape found adds only one.
  while (i < text.size() && out.size() < max) {
    std::string_view rest = text.substr(i);
    char plain = text[i];
    // A backslash that starts no known escape is copied as it is.
    std::size_t used = 1;
    for (const Replacement& r : table) {
      if (rest.starts_with(r.escaped)) {
        plain = r.plain;
        used = r.escaped.size();
        break;
      }
    }
    out += plain;
    i += used;
  }
  return out;
}

}  // namespace

std::string escape_script_text(std::string_view text) {
  return encode(text, kScriptReplacements, kEscapedTextMax);
}

std::string escape_html_text(std::string_view text) {
  return encode(text, kHtmlReplacements, kEscapedTextMax);
}

std::string escape_html_text_nbsp(std::string_view text) {
  return encode(text, kHtmlNbspReplacements, kEscapedTextMax);
}

std::string escape_url_path(std::string_view text) {
  constexpr std::string_view kEscaped = "#%<>()\"'&?";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // '%' is itself escaped, so existing percent sequences are encoded again. Example: '#' (0x23)
    // becomes "%23", '?' becomes "%3F".
    if (kEscaped.find(c) == std::string_view::npos) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::string unescape_html_text(std::string_view text) {
  // The input is cut before decoding, so an entity that crosses the cut stays as its raw
  // characters. Example: "&lt;b&gt;" becomes "<b>".
  return decode(text.substr(0, kUnescapeInputMax), kHtmlUnescapes, kUnescapeInputMax);
}

std::string encode_ssid_text(std::string_view text) {
  return encode(text, kSsidEncodes, kEncodedStoredTextMax);
}

std::string decode_ssid_text(std::string_view stored) {
  return decode(stored, kSsidDecodes, kDecodedStoredTextMax);
}

std::string encode_passphrase_text(std::string_view text) {
  return encode(text, kPassphraseEscapes, kEncodedStoredTextMax);
}

std::string decode_passphrase_text(std::string_view stored) {
  return decode(stored, kPassphraseEscapes, kDecodedStoredTextMax);
}

}  // namespace orvik::core
