#include "maint/firmware_versions.h"

#include <array>
#include <cstdint>

#include "platform/console.h"

namespace orvik::maint {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number of a version is capped so that a run of digits from a server
// cannot overflow; no real version part comes near it.
constexpr std::uint64_t kNumberCap = 1'000'000'000;

// Reads the version's numbers one by one, as version_is_newer compares them.
class VersionReader {
 public:
  explicit VersionReader(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && !is_digit(text[first])) ++first;
    rest_ = text.substr(first);
    ended_ = rest_.empty();
  }
  bool ended() const { return ended_; }
  // The next number; 0 once the version has ended.
  std::uint64_t next() {
    if (ended_) return 0;
    std::uint64_t n = 0;
    std::size_t i = 0;
    while (i < rest_.size() && is_digit(rest_[i])) {
      if (n < kNumberCap) n = n * 10 + static_cast<unsigned>(rest_[i] - '0');
      ++i;
    }
    if (i < rest_.size() && (rest_[i] == '.' || rest_[i] == '-' || rest_[i] == '_')) {
      rest_.remove_prefix(i + 1);
    } else {
      ended_ = true;
    }
    return n;
  }

 private:
  std::string_view rest_;
  bool ended_ = false;
};

// The first `count` numbers of a version, read from its first digit on with
// any non-digit separating them; missing numbers are 0.
template <std::size_t N>
std::array<std::uint64_t, N> leading_numbers(std::string_view text) {
  std::array<std::uint64_t, N> out{};
  std::size_t i = 0;
  while (i < text.size() && !is_digit(text[i])) ++i;
  for (std::size_t k = 0; k < N && i < text.size(); ++k) {
    std::uint64_t n = 0;
    while (i < text.size() && is_digit(text[i])) {
      if (n < kNumberCap) n = n * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    out[k] = n;
    while (i < text.size() && !is_digit(text[i])) ++i;
  }
  return out;
}

// Splits "V1.0.2..." at '.' into its first three parts as numbers; false
// when there are fewer than three.
bool three_parts(std::string_view text, std::array<std::uint64_t, 3>& out) {
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  for (std::size_t k = 0; k < 3; ++k) {
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos && k < 2) return false;
    std::string_view part = text.substr(0, dot);
    std::uint64_t n = 0;
    for (char c : part) {
      if (!is_digit(c)) break;
      if (n < kNumberCap) n = n * 10 + static_cast<unsigned>(c - '0');
    }
    out[k] = n;
    text.remove_prefix(dot == std::string_view::npos ? text.size() : dot + 1);
  }
  return true;
}

}  // namespace

bool version_is_newer(std::string_view current, std::string_view candidate) {
  platform::console_printf("current version: %.*s; new version: %.*s", static_cast<int>(current.size()),
                           current.data(), static_cast<int>(candidate.size()), candidate.data());
  VersionReader cur(current), cand(candidate);
  for (;;) {
    std::uint64_t a = cur.next();
    std::uint64_t b = cand.next();
    if (a < b) return true;
    if (a > b) return false;
    if (cur.ended() && cand.ended()) return false;
  }
}

bool important_update(std::string_view running, std::string_view candidate) {
  if (running.find('.') == std::string_view::npos || candidate.find('.') == std::string_view::npos) return false;
  std::array<std::uint64_t, 3> r{}, c{};
  if (!three_parts(running, r) || !three_parts(candidate, c)) return false;
  if (c[0] > r[0]) return true;
  if (c[1] > r[1]) return true;
  return c[2] > r[2];
}

std::vector<std::string> release_note_keys(std::string_view running, std::string_view candidate) {
  const auto r = leading_numbers<4>(running);
  const auto c = leading_numbers<4>(candidate);
  // Position 1 (second number) is 'c', 2 is 'r', 3 is 'o'; collected o, r, c.
  constexpr std::array<std::pair<std::size_t, char>, 3> kOrder = {{{3, 'o'}, {2, 'r'}, {1, 'c'}}};
  // A server's version could name a huge range; no release has more notes.
  constexpr std::uint64_t kKeysPerPositionMax = 256;
  std::vector<std::string> keys;
  for (auto [position, letter] : kOrder) {
    std::uint64_t count = 0;
    for (std::uint64_t v = r[position] + 1; v <= c[position] && count < kKeysPerPositionMax; ++v, ++count) {
      keys.push_back(std::string(1, letter) + std::to_string(v) + "=");
    }
  }
  return keys;
}

std::string display_version(std::string_view version) {
  std::string out;
  for (char c : version) {
    if (is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_' || c == '-') {
      out += c;
    }
  }
  return out;
}

}  // namespace orvik::maint
