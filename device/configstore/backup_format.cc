/*
 * Writes and reads the backup text. make_backup_text puts the magic line before the store's
 * formatted lines and appends a CRC-32 line over both. parse_backup undoes this in order: it
 * checks the version line, then the checksum, then hands the body to StoreText::parse. The CRC
 * table is built at compile time, and crc32 walks it one byte at a time.
 */
#include "backup_format.h"

#include <array>

#include "configstore.h"

namespace orvik::configstore {
namespace {

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;  // IEEE 802.3, reflected
constexpr std::size_t kChecksumDigits = 8;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kVersionDigitsMax = 4;

// Entry i is byte i run through eight shift-and-xor rounds, so crc32 does a byte's eight rounds
// with one lookup.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

// Eight lowercase hex digits, high nibble first and zero-padded: 0x1A2B3C4D gives "CRC32
// 1a2b3c4d\n", so the line is always 15 bytes.
std::string checksum_line(std::uint32_t crc) {
  std::string line(kBackupChecksumTag);
  for (int shift = 28; shift >= 0; shift -= 4) line.push_back(kHexDigits[(crc >> shift) & 0xFu]);
  line.push_back('\n');
  return line;
}

}  // namespace

std::uint32_t crc32(std::string_view data) {
  // Starting from all ones and inverting at the end means empty input gives 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : data) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string make_backup_text(const StoreText& settings) {
  std::string text(kBackupMagicLine);
  text += settings.format();
  text += checksum_line(crc32(text));
  return text;
}

std::optional<BackupVersion> backup_version(std::string_view text) {
  if (!text.starts_with(kBackupMagicWord)) return std::nullopt;
  std::size_t at = kBackupMagicWord.size();
  int version = 0;
  // Plain decimal digits without a leading zero, so each version has one line.
  for (std::size_t digits = 0; at < text.size() && text[at] != '\n'; ++at, ++digits) {
    const char c = text[at];
    // The digit cap stops at four digits, which keeps version within an int; "ORVIK-CONFIG
    // 99999999" fails at its fifth digit.
    if (c < '0' || c > '9' || digits == kVersionDigitsMax || (digits == 0 && c == '0'))
      return std::nullopt;
    version = version * 10 + (c - '0');
  }
  // A line with no '\n', or with no digits at all (version stays 0), is refused. For "ORVIK-CONFIG
  // 1\n" the loop stops at index 14, so line_size is 15.
  if (at == text.size() || version < 1 || version > kBackupFormatVersion) return std::nullopt;
  return BackupVersion{version, at + 1};
}

std::optional<StoreText> parse_backup(std::string_view text) {
  constexpr std::size_t kChecksumLineSize = kBackupChecksumTag.size() + kChecksumDigits + 1;
  std::optional<BackupVersion> magic = backup_version(text);
  if (!magic) return std::nullopt;
  // Version 1 is the only layout so far: the store's lines as they are.
  if (text.size() < magic->line_size + kChecksumLineSize) return std::nullopt;
  // covered counts every byte before the 15-byte checksum line; the length check above keeps it at
  // or past the end of the magic line.
  std::size_t covered = text.size() - kChecksumLineSize;
  // Comparing the whole written line also rejects upper-case or short digits.
  if (text.substr(covered) != checksum_line(crc32(text.substr(0, covered)))) return std::nullopt;
  return StoreText::parse(text.substr(magic->line_size, covered - magic->line_size));
}

bool parse_backup_text(std::string_view text,
                       const std::function<void(std::string_view key, std::string value)>& fn) {
  std::optional<StoreText> settings = parse_backup(text);
  if (!settings) return false;
  // fn is never called when the text is refused; each value is passed as its own string.
  for (const Setting& s : settings->settings()) fn(s.key, std::string(s.value));
  return true;
}

}  // namespace orvik::configstore
