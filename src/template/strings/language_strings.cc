/*
 * Parses language files into a StringTable and answers lookups either from arrays the table owns
 * or from an image read in place. add_text copies the text into buffer_, and each line parsed by
 * parse_language_line is pushed by index() onto the front of a hash chain, so a later duplicate
 * key is met before an earlier one. current() chooses between the owned arrays and image_view_,
 * and find, keys and size read only through it. image() writes these parts as one block that
 * use_image accepts back, and own() copies an image into owned arrays before text is added.
 */
#include "template/strings/language_strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::template_ {
namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_quote(char c) { return c == '"' || c == '\''; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

using Fd = platform::UniqueFd;

// A non-regular file or one over kLanguageFileMax is refused before anything is read. Bytes added
// after fstat are not read.
bool read_whole_file(std::string_view device_path, std::string& out) {
  std::string path = platform::host_path(device_path);
  if (path.empty()) return false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<unsigned long long>(st.st_size) > kLanguageFileMax) return false;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) return false;
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

// An image: this header, the chain heads, the entries, then the text.
struct ImageHeader {
  std::uint32_t magic;
  std::uint32_t chains;
  std::uint32_t count;
  std::uint32_t text_size;
};
constexpr std::uint32_t kImageMagic = 0x4C425453;  // "STBL"

}  // namespace

std::optional<LanguageLine> parse_language_line(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && is_blank(line[first])) ++first;
  // A line that begins with '=' would have an empty key, so it is skipped like a comment.
  if (first == line.size() || line[first] == '/' || line[first] == '=') return std::nullopt;
  std::size_t eq = line.find('=', first);
  if (eq == std::string_view::npos) return std::nullopt;

  LanguageLine out;
  out.key = trim_blanks(line.substr(first, eq - first));
  std::size_t start = eq + 1;
  int skipped_quotes = 0;
  // All leading blanks and quotes are skipped together. For `  "Hello"`, start lands on H with
  // skipped_quotes at 1.
  for (; start < line.size() && (is_blank(line[start]) || is_quote(line[start])); ++start) {
    if (is_quote(line[start])) ++skipped_quotes;
  }
  std::string_view rest = line.substr(start);
  // For `hello="Hello";` the rest is `Hello";` and the last quote is at 5, so the value is "Hello"
  // and the trailing ';' is dropped.
  std::size_t last_quote = rest.find_last_of("\"'");
  if (last_quote != std::string_view::npos) {
    out.value = rest.substr(0, last_quote);
  } else if (skipped_quotes >= 2) {
    out.value = {};  // an empty quoted value, as in key="";
  } else {
    // No closing quote: take the rest of the line.
    while (!rest.empty() && (is_blank(rest.back()) || rest.back() == '\r')) rest.remove_suffix(1);
    out.value = rest;
  }
  return out;
}

// A head of -1 marks an empty chain.
StringTable::StringTable() { heads_.fill(-1); }

void StringTable::clear() {
  buffer_.clear();
  entries_.clear();
  heads_.fill(-1);
  // Dropping image_ releases this table's share of the mapping.
  image_.reset();
  image_view_ = {};
}

StringTable::View StringTable::current() const {
  if (image_) return image_view_;
  return {heads_.data(), entries_.data(), entries_.size(), buffer_};
}

std::size_t StringTable::size() const { return current().count; }

void StringTable::own() {
  if (!image_) return;
  View v = image_view_;
  buffer_.assign(v.text);
  entries_.assign(v.entries, v.entries + v.count);
  // The entries' offsets stay valid, because buffer_ takes the image text from its first byte,
  // which is where the offsets count from.
  std::copy(v.heads, v.heads + kStringTableChains, heads_.begin());
  image_.reset();
  image_view_ = {};
}

std::string StringTable::image() const {
  View v = current();
  ImageHeader h{kImageMagic, static_cast<std::uint32_t>(kStringTableChains),
                static_cast<std::uint32_t>(v.count), static_cast<std::uint32_t>(v.text.size())};
  std::string out;
  out.reserve(sizeof h + kStringTableChains * sizeof(std::int32_t) + v.count * sizeof(Entry) +
              v.text.size());
  out.append(reinterpret_cast<const char*>(&h), sizeof h);
  // The layout is header, heads, entries, text with no gaps between them, and use_image expects
  // exactly this.
  out.append(reinterpret_cast<const char*>(v.heads), kStringTableChains * sizeof(std::int32_t));
  out.append(reinterpret_cast<const char*>(v.entries), v.count * sizeof(Entry));
  out.append(v.text);
  return out;
}

bool StringTable::use_image(std::shared_ptr<const char> data, std::size_t size) {
  // Only the sizes are checked here; each lookup checks what it reads, so
  // a damaged image gives wrong or missing strings, never a read outside it.
  ImageHeader h;
  if (!data || size < sizeof h) return false;
  std::memcpy(&h, data.get(), sizeof h);
  const std::size_t heads_bytes = kStringTableChains * sizeof(std::int32_t);
  // The size must match exactly: one byte too many or too few rejects the block.
  if (h.magic != kImageMagic || h.chains != kStringTableChains ||
      size != sizeof h + heads_bytes + std::size_t{h.count} * sizeof(Entry) + h.text_size)
    return false;
  const char* at = data.get() + sizeof h;
  // Entries are read in place, so their start must be aligned. The index file pads its prefix to 8
  // bytes, and mmap returns page-aligned memory.
  if (reinterpret_cast<std::uintptr_t>(at) % alignof(Entry) != 0) return false;
  View v;
  v.heads = reinterpret_cast<const std::int32_t*>(at);
  v.entries = reinterpret_cast<const Entry*>(at + heads_bytes);
  v.count = h.count;
  v.text = std::string_view(at + heads_bytes + v.count * sizeof(Entry), h.text_size);
  buffer_.clear();
  entries_.clear();
  image_ = std::move(data);
  image_view_ = v;
  return true;
}

void StringTable::index(std::string_view key, std::string_view value) {
  Entry e;
  // Offsets are stored rather than pointers, so later appends that move buffer_ leave every entry
  // valid.
  e.key_at = static_cast<std::uint32_t>(key.data() - buffer_.data());
  e.key_size = static_cast<std::uint32_t>(key.size());
  e.value_at = static_cast<std::uint32_t>(value.data() - buffer_.data());
  e.value_size = static_cast<std::uint32_t>(value.size());
  std::size_t chain = elf_hash(key) % kStringTableChains;
  e.next = heads_[chain];
  // The new entry becomes the chain's head. If English adds "hello" and Greek adds it later, find
  // meets the Greek entry first and returns "Hallo".
  heads_[chain] = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(e);
}

void StringTable::add_text(std::string_view text) {
  // Appending needs owned arrays, because the new entries are offsets into buffer_.
  own();
  // The text is copied once; entries point at its keys and values in place.
  const std::size_t base = buffer_.size();
  buffer_.append(text);
  std::string_view rest(buffer_.data() + base, text.size());
  // A rough reservation: 4000 bytes of text reserves room for 101 more entries.
  entries_.reserve(entries_.size() + text.size() / kAverageLineBytes + 1);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a line feed is taken whole.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (auto parsed = parse_language_line(line)) index(parsed->key, parsed->value);
  }
}

std::optional<std::string_view> StringTable::find(std::string_view key) const {
  const View v = current();
  auto text = [&](std::uint32_t at, std::uint32_t size) -> std::optional<std::string_view> {
    // The check is written as size > text size - at, so adding at and size cannot overflow.
    if (at > v.text.size() || size > v.text.size() - at) return std::nullopt;
    return v.text.substr(at, size);
  };
  // A chain is never longer than the table; the bound keeps a damaged image
  // from looping.
  std::size_t steps = 0;
  for (std::int32_t i = v.heads[elf_hash(key) % kStringTableChains];
       i >= 0 && static_cast<std::size_t>(i) < v.count && steps <= v.count; ++steps) {
    const Entry& e = v.entries[static_cast<std::size_t>(i)];
    // A key out of bounds yields nullopt, which never equals the key, so the walk goes on.
    if (text(e.key_at, e.key_size) == key) return text(e.value_at, e.value_size);
    i = e.next;
  }
  return std::nullopt;
}

std::vector<std::string_view> StringTable::keys() const {
  const View v = current();
  std::vector<std::string_view> out;
  out.reserve(v.count);
  for (std::size_t i = 0; i < v.count; ++i) {
    const Entry& e = v.entries[i];
    // Entries whose key lies outside the text are left out rather than read.
    if (e.key_at <= v.text.size() && e.key_size <= v.text.size() - e.key_at)
      out.push_back(v.text.substr(e.key_at, e.key_size));
  }
  return out;
}

bool add_language_file(StringTable& table, std::string_view device_path) {
  std::string text;
  if (!read_whole_file(device_path, text)) return false;
  // The text is added only after the whole file is read, so a failed read leaves the table
  // unchanged.
  table.add_text(text);
  return true;
}

}  // namespace orvik::template_
