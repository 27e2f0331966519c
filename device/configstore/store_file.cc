/*
 * Reads and writes the store's text form. parse copies the text into one heap buffer, checks each
 * line, unescapes values in place and ends each with a NUL, keeping string_view pairs into that
 * buffer. It sorts and checks for repeated keys only when the lines were not already in strictly
 * rising order. find and format_changed binary-search those sorted settings with key_less, so they
 * rely on parse having sorted them. format and format_changed turn settings back into text through
 * append_line, and parse_store_text hands each setting of an accepted text to a callback.
 */
#include "store_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "configstore.h"

namespace orvik::configstore {
namespace {

constexpr char kEscape = '\\';

// Indexed by the byte as unsigned char: only ASCII letters, digits and '_' are true, so '=', the
// line feed, the NUL and every byte above 0x7f end a key.
constexpr std::array<bool, 256> make_key_chars() {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table['_'] = true;
  return table;
}

constexpr std::array<bool, 256> kKeyChars = make_key_chars();

bool key_less(const Setting& a, std::string_view key) { return a.key < key; }

// Undoes the escapes of one value where it lies; the new length, or nullopt
// on a bad escape.
std::optional<std::size_t> unescape_in_place(char* value, std::size_t size) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < size; ++i) {
    char c = value[i];
    if (c == kEscape) {
      // A backslash as the last byte of a value has nothing after it to escape, as when a line
      // ends in a backslash right before its line feed.
      if (++i == size) return std::nullopt;
      if (value[i] == 'n') {
        c = '\n';
      } else if (value[i] == kEscape) {
        c = kEscape;
      } else {
        return std::nullopt;
      }
    }
    // out never passes i, so writing back never overwrites a byte not yet read: the four bytes a,
    // backslash, n, b become the three bytes a, line feed, b.
    value[out++] = c;
  }
  return out;
}

void append_line(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out.push_back('=');
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '\n' && c != kEscape) continue;
    // Each run of plain bytes goes out in one append before its two-character escape.
    out.append(value, start, i - start);
    out += c == '\n' ? "\\n" : "\\\\";
    start = i + 1;
  }
  out.append(value, start);
  out.push_back('\n');
}

std::size_t text_size_hint(const std::vector<Setting>& settings) {
  std::size_t size = 0;
  for (const Setting& s : settings) size += s.key.size() + s.value.size() + 2;
  // Two bytes per line for '=' and the line feed, plus a sixteenth for escapes: 2 settings with
  // 160 bytes of keys and values give 164, hinted as 174.
  return size + size / 16;
}

}  // namespace

bool valid_key(std::string_view key) {
  if (key.empty() || key.size() > kKeyMaxLength) return false;
  return std::all_of(key.begin(), key.end(),
                     [](char c) { return kKeyChars[static_cast<unsigned char>(c)]; });
}

bool valid_value(std::string_view value) {
  return value.size() <= kValueMaxLength && value.find('\0') == std::string_view::npos;
}

std::optional<StoreText> StoreText::parse(std::string_view text) {
  // A file cut short loses its last line feed; take that as damage rather
  // than silently reading a shortened value.
  if (!text.empty() && text.back() != '\n') return std::nullopt;
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return std::nullopt;
  StoreText out;
  out.buffer_ = std::make_unique_for_overwrite<char[]>(text.size() + 1);
  char* const begin = out.buffer_.get();
  char* const end = begin + text.size();
  std::memcpy(begin, text.data(), text.size());
  *end = '\0';
  out.settings_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));

  bool sorted = true;
  for (char* line = begin; line < end;) {
    // The key runs up to the first byte that cannot be in a key: it must be '='.
    char* eq = line;
    while (kKeyChars[static_cast<unsigned char>(*eq)]) ++eq;
    std::string_view key(line, static_cast<std::size_t>(eq - line));
    if (*eq != '=' || key.empty() || key.size() > kKeyMaxLength) return std::nullopt;
    char* value = eq + 1;
    // The '=' lies before the final line feed, so this always finds one and eol is never null.
    char* eol = static_cast<char*>(std::memchr(value, '\n', static_cast<std::size_t>(end - value)));
    std::size_t size = static_cast<std::size_t>(eol - value);
    if (std::memchr(value, kEscape, size) != nullptr) {
      std::optional<std::size_t> unescaped = unescape_in_place(value, size);
      if (!unescaped) return std::nullopt;
      size = *unescaped;
    }
    // Checked after unescaping, so 65535 line feeds, written as 131070 bytes, still fit.
    if (size > kValueMaxLength) return std::nullopt;
    // The NUL goes where the line feed was, or earlier when unescaping shortened the value.
    value[size] = '\0';
    // Equal neighbours also clear sorted, so every repeated key reaches the adjacent_find check
    // below.
    if (!out.settings_.empty() && !(out.settings_.back().key < key)) sorted = false;
    // The views point into buffer_, whose heap block does not move when the StoreText does.
    out.settings_.push_back({key, std::string_view(value, size)});
    line = eol + 1;
  }
  // Files written here are already in order; hand-made ones may not be.
  if (!sorted) {
    auto& s = out.settings_;
    std::sort(s.begin(), s.end(), [](const Setting& a, const Setting& b) { return a.key < b.key; });
    auto same = [](const Setting& a, const Setting& b) { return a.key == b.key; };
    if (std::adjacent_find(s.begin(), s.end(), same) != s.end()) return std::nullopt;
  }
  return out;
}

const Setting* StoreText::find(std::string_view key) const {
  auto it = std::lower_bound(settings_.begin(), settings_.end(), key, key_less);
  return it != settings_.end() && it->key == key ? &*it : nullptr;
}

std::string StoreText::format() const {
  std::string out;
  out.reserve(text_size_hint(settings_));
  for (const Setting& s : settings_) append_line(out, s.key, s.value);
  return out;
}

std::string StoreText::format_changed(std::string_view key,
                                      std::optional<std::string_view> value) const {
  std::string out;
  out.reserve(text_size_hint(settings_) + key.size() + (value ? value->size() * 2 + 2 : 0));
  auto it = std::lower_bound(settings_.begin(), settings_.end(), key, key_less);
  // Keys below key come first, then the new line, then the rest with any old line for key skipped:
  // with b and d, setting c gives b, c, d.
  for (auto s = settings_.begin(); s != it; ++s) append_line(out, s->key, s->value);
  if (value) append_line(out, key, *value);
  if (it != settings_.end() && it->key == key) ++it;
  for (; it != settings_.end(); ++it) append_line(out, it->key, it->value);
  return out;
}

bool parse_store_text(std::string_view text,
                      const std::function<void(std::string_view key, std::string value)>& fn) {
  std::optional<StoreText> parsed = StoreText::parse(text);
  if (!parsed) return false;
  // fn runs only after the whole text is accepted, so a rejected text never reaches it; each value
  // is copied into a string.
  for (const Setting& s : parsed->settings()) fn(s.key, std::string(s.value));
  return true;
}

}  // namespace orvik::configstore
