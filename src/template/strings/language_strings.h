// The string table of the page language: language files parsed into one
// growing buffer, indexed by a hash table of fixed chains. Entries added
// later hide earlier entries of the same key, which is how a translation
// overrides English while untranslated keys still show in English.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::template_ {

inline constexpr std::size_t kStringTableChains = 512;
// A guess at the bytes per entry of a language file, to size the index once.
inline constexpr std::size_t kAverageLineBytes = 40;
// A language file larger than this is refused rather than read.
inline constexpr std::size_t kLanguageFileMax = 4 * 1024 * 1024;

// ELF hash of the System V ABI.
constexpr std::uint32_t elf_hash(std::string_view key) {
  std::uint32_t h = 0;
  for (char c : key) {
    h = (h << 4) + static_cast<unsigned char>(c);
    std::uint32_t high = h & 0xF0000000u;
    if (high != 0) h ^= high >> 24;
    h &= ~high;
  }
  return h;
}

struct LanguageLine {
  std::string_view key;
  std::string_view value;
};

// One line of a language file (without its line feed): the key before the
// first '=' without surrounding blanks, and the value after it with leading
// blanks and quotes skipped, up to the last quote of the line. Comment lines
// (first character after blanks '/' or '='), blank lines and lines without
// '=' give nothing. An empty quoted value ("") is empty; a value without a
// closing quote runs to the end of the line, less trailing blanks and CR.
// Backslashes are kept as they are.
std::optional<LanguageLine> parse_language_line(std::string_view line);

class StringTable {
 public:
  StringTable();

  void clear();
  // Adds every entry of a language file's text over the present entries.
  void add_text(std::string_view text);
  // The value of the key, nullopt when the table has no such key. The view
  // stays valid until the table is cleared or added to.
  std::optional<std::string_view> find(std::string_view key) const;
  std::size_t size() const;
  // Every key in the order added (duplicates included).
  std::vector<std::string_view> keys() const;

  // The whole table as one block of bytes (chain heads, entries, text), the
  // form an index file keeps so that later processes need not parse.
  std::string image() const;
  // Answers from an image made by image(), read in place: `data` holds
  // `size` bytes and is kept alive by the table (a read-only mapping of an
  // index file). False, and the table unchanged, when the block is not such
  // an image. Adding text afterwards copies the image first.
  bool use_image(std::shared_ptr<const char> data, std::size_t size);

 private:
  struct Entry {
    std::uint32_t key_at;
    std::uint32_t key_size;
    std::uint32_t value_at;
    std::uint32_t value_size;
    std::int32_t next;  // next entry of the chain, -1 at its end
  };
  // What lookups read: the arrays built here or an image's parts in place.
  struct View {
    const std::int32_t* heads;
    const Entry* entries;
    std::size_t count;
    std::string_view text;
  };
  View current() const;
  // Turns an image the table answers from into arrays of its own.
  void own();
  // Indexes a key and value that lie inside buffer_.
  void index(std::string_view key, std::string_view value);

  std::string buffer_;
  std::vector<Entry> entries_;
  std::array<std::int32_t, kStringTableChains> heads_;
  std::shared_ptr<const char> image_;  // set while answering from an image
  View image_view_{};
};

// Adds the entries of the language file at `device_path` to the table.
// False when the file cannot be read (or is larger than kLanguageFileMax);
// the table is then unchanged.
bool add_language_file(StringTable& table, std::string_view device_path);

}  // namespace orvik::template_
