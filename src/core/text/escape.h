// Escapes for the places configuration values end up: strings inside page
// scripts, HTML text and attributes, and the store's own escaped form of
// SSIDs and wireless passphrases. Each returns a new text; results longer
// than the stated limit are cut before the first replacement that would not
// fit, so a cut never leaves half an escape behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvik::core {

// Longest result of escape_script_text, escape_html_text and
// escape_html_text_nbsp.
inline constexpr std::size_t kEscapedTextMax = 32767;
// unescape_html_text looks at no more than this much of its input.
inline constexpr std::size_t kUnescapeInputMax = 2047;
// Longest result of decode_ssid_text and decode_passphrase_text.
inline constexpr std::size_t kDecodedStoredTextMax = 511;
// Longest result of encode_ssid_text and encode_passphrase_text.
inline constexpr std::size_t kEncodedStoredTextMax = 255;

// For a double-quoted script string: '\' doubled; '"', '/', '(', ')', '#',
// '&', '<', '>' preceded by a backslash; CR and LF written as \r and \n.
std::string escape_script_text(std::string_view text);

// '\' "&#92;", '"' "&#34;", '(' "&#40;", ')' "&#41;", '#' "&#35;",
// '&' "&#38;", '<' "&lt;", '>' "&gt;", '\'' "&#39;".
std::string escape_html_text(std::string_view text);

// As escape_html_text, and a blank becomes "&nbsp;".
std::string escape_html_text_nbsp(std::string_view text);

// For a path or name placed in a link: '#', '%', '<', '>', '(', ')', '"',
// '\'', '&' and '?' written as '%' and two upper-case hexadecimal digits
// ('?' too: it would end the path of the link).
std::string escape_url_path(std::string_view text);

// Reverse of the page scripts' escaping of form input, on at most
// kUnescapeInputMax characters: "&lt;", "&gt;", "&#40;", "&#41;", "&#34;",
// "&#35;", "&#38;", "&#39;" become their characters; every other '&' stays.
std::string unescape_html_text(std::string_view text);

// Storage form of an SSID: '\' as four backslashes, '`' as three backslashes
// and '`', '"' as backslash and '"'.
std::string encode_ssid_text(std::string_view text);
std::string decode_ssid_text(std::string_view stored);

// Storage form of a wireless passphrase: '"', '`' and '\' preceded by a
// backslash.
std::string encode_passphrase_text(std::string_view text);
std::string decode_passphrase_text(std::string_view stored);

}  // namespace orvik::core
