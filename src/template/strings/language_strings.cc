#include "template/strings/language_strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace orvik::template_ {
namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_quote(char c) { return c == '"' || c == '\''; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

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

}  // namespace

std::optional<LanguageLine> parse_language_line(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && is_blank(line[first])) ++first;
  if (first == line.size() || line[first] == '/' || line[first] == '=') return std::nullopt;
  std::size_t eq = line.find('=', first);
  if (eq == std::string_view::npos) return std::nullopt;

  LanguageLine out;
  out.key = trim_blanks(line.substr(first, eq - first));
  std::size_t start = eq + 1;
  int skipped_quotes = 0;
  for (; start < line.size() && (is_blank(line[start]) || is_quote(line[start])); ++start) {
    if (is_quote(line[start])) ++skipped_quotes;
  }
  std::string_view rest = line.substr(start);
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

StringTable::StringTable() { heads_.fill(-1); }

void StringTable::clear() {
  buffer_.clear();
  entries_.clear();
  heads_.fill(-1);
}

void StringTable::index(std::string_view key, std::string_view value) {
  Entry e;
  e.key_at = static_cast<std::uint32_t>(key.data() - buffer_.data());
  e.key_size = static_cast<std::uint32_t>(key.size());
  e.value_at = static_cast<std::uint32_t>(value.data() - buffer_.data());
  e.value_size = static_cast<std::uint32_t>(value.size());
  std::size_t chain = elf_hash(key) % kStringTableChains;
  e.next = heads_[chain];
  heads_[chain] = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(e);
}

void StringTable::add_text(std::string_view text) {
  // The text is copied once; entries point at its keys and values in place.
  const std::size_t base = buffer_.size();
  buffer_.append(text);
  std::string_view rest(buffer_.data() + base, text.size());
  entries_.reserve(entries_.size() + text.size() / kAverageLineBytes + 1);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (auto parsed = parse_language_line(line)) index(parsed->key, parsed->value);
  }
}

std::optional<std::string_view> StringTable::find(std::string_view key) const {
  for (std::int32_t i = heads_[elf_hash(key) % kStringTableChains]; i >= 0;
       i = entries_[static_cast<std::size_t>(i)].next) {
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    if (view(e.key_at, e.key_size) == key) return view(e.value_at, e.value_size);
  }
  return std::nullopt;
}

std::vector<std::string_view> StringTable::keys() const {
  std::vector<std::string_view> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(view(e.key_at, e.key_size));
  return out;
}

bool add_language_file(StringTable& table, std::string_view device_path) {
  std::string text;
  if (!read_whole_file(device_path, text)) return false;
  table.add_text(text);
  return true;
}

}  // namespace orvik::template_
