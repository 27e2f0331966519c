// Fuzz target for the configuration store's readers: the store file parser
// and the backup file reader. Besides not crashing, an accepted store text
// must format and parse back to the same text, its backup must read back to
// the same settings, wrapping a text in a correct backup frame must not
// change whether it is accepted, and a version line is taken only in the one
// spelling the writer uses.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "backup_format.h"
#include "configstore.h"
#include "store_file.h"

namespace cs = orvik::configstore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::size_t lines = 0;
  bool accepted = cs::parse_store_text(text, [&](std::string_view key, std::string value) {
    if (!cs::valid_key(key) || !cs::valid_value(value)) __builtin_trap();
    ++lines;
  });
  std::optional<cs::StoreText> parsed = cs::StoreText::parse(text);
  if (accepted != parsed.has_value()) __builtin_trap();
  if (parsed) {
    if (parsed->settings().size() != lines) __builtin_trap();
    for (const cs::Setting& s : parsed->settings()) {
      // config_get hands these out as C strings.
      if (s.value.data()[s.value.size()] != '\0') __builtin_trap();
      if (parsed->find(s.key) != &s) __builtin_trap();
    }
    std::string formatted = parsed->format();
    std::optional<cs::StoreText> again = cs::StoreText::parse(formatted);
    if (!again || again->format() != formatted) __builtin_trap();
    std::optional<cs::StoreText> restored = cs::parse_backup(cs::make_backup_text(*parsed));
    if (!restored || restored->format() != formatted) __builtin_trap();
  }

  if (std::optional<cs::BackupVersion> version = cs::backup_version(text)) {
    if (version->version < 1 || version->version > cs::kBackupFormatVersion) __builtin_trap();
    std::string line = std::string(cs::kBackupMagicWord) + std::to_string(version->version) + "\n";
    if (text.substr(0, version->line_size) != line) __builtin_trap();
  }

  // The raw input as a backup file: almost always rejected, never a crash.
  cs::parse_backup_text(text, [](std::string_view, std::string) {});

  // The input framed as a sound backup reaches the line parser behind the
  // magic and checksum checks.
  std::string framed(cs::kBackupMagicLine);
  framed += text;
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x\n", static_cast<unsigned>(cs::crc32(framed)));
  framed += cs::kBackupChecksumTag;
  framed += sum;
  if (cs::parse_backup(framed).has_value() != accepted) __builtin_trap();
  return 0;
}
