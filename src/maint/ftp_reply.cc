/*
 * Splits an FTP control stream into replies and reads the passive data port and a file size out of
 * reply text, working only on string views with no I/O. ftp_take_reply finds where one reply ends
 * so the caller can drop the consumed bytes and look again; the other functions then read the
 * final line it returns.
 */
#include "maint/ftp_reply.h"

namespace orvik::maint {
namespace {

constexpr std::size_t kCodeDigits = 3;
constexpr int kPassiveNumbers = 6;
constexpr unsigned kByteMax = 255;
// Digits of a size beyond this cannot fit 64 bits safely.
constexpr std::size_t kSizeDigitsMax = 19;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A final reply line is three digits followed by a blank or by nothing; a "230-" line is a
// continuation and is not final.
bool is_final_line(std::string_view line) {
  if (line.size() < kCodeDigits) return false;
  for (std::size_t i = 0; i < kCodeDigits; ++i)
    if (!is_digit(line[i])) return false;
  return line.size() == kCodeDigits || line[kCodeDigits] == ' ';
}

}  // namespace

// Every line before the first final one, non-reply text included, becomes part of the reply.
// consumed counts through that line's LF, so a "150" and a "226" read together come out one per
// call.
std::optional<FtpReply> ftp_take_reply(std::string_view pending) {
  std::size_t start = 0;
  while (start < pending.size()) {
    std::size_t lf = pending.find('\n', start);
    if (lf == std::string_view::npos) return std::nullopt;
    std::string_view line = pending.substr(start, lf - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (is_final_line(line)) return FtpReply{line, lf + 1};
    start = lf + 1;
  }
  return std::nullopt;
}

bool ftp_reply_is(std::string_view reply, std::string_view code) { return reply.starts_with(code); }

std::optional<std::uint16_t> ftp_passive_port(std::string_view reply) {
  if (!reply.starts_with("227") || reply.size() < 4) return std::nullopt;
  std::size_t at = 3;
  while (at < reply.size() && !is_digit(reply[at])) ++at;
  unsigned numbers[kPassiveNumbers];
  for (int i = 0; i < kPassiveNumbers; ++i) {
    if (i > 0) {
      if (at >= reply.size() || is_digit(reply[at])) return std::nullopt;
      ++at;  // the separator
    }
    unsigned value = 0;
    std::size_t digits = 0;
    while (at < reply.size() && is_digit(reply[at])) {
      value = value * 10 + static_cast<unsigned>(reply[at] - '0');
      ++at;
      // Checking after each digit stops a run like "0127" at its fourth digit and keeps every
      // value at most 255.
      if (++digits > 3 || value > kByteMax) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    numbers[i] = value;
  }
  // The port is the high byte times 256 plus the low byte: "...,117,48" gives 30000.
  return static_cast<std::uint16_t>(numbers[4] << 8 | numbers[5]);
}

std::optional<std::uint64_t> ftp_size(std::string_view reply) {
  if (!reply.starts_with("213")) return std::nullopt;
  std::size_t at = 3;
  while (at < reply.size() && reply[at] == ' ') ++at;
  std::uint64_t size = 0;
  std::size_t digits = 0;
  while (at < reply.size() && is_digit(reply[at])) {
    // Nineteen digits are at most 9999999999999999999, which is below 2^64, so size cannot wrap.
    if (++digits > kSizeDigitsMax) return std::nullopt;
    size = size * 10 + static_cast<std::uint64_t>(reply[at] - '0');
    ++at;
  }
  if (digits == 0) return std::nullopt;
  return size;
}

}  // namespace orvik::maint
