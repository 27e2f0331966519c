/*
 * Reads and writes the key=value table files shared by the session and failure tables and takes
 * flock on their lock files. A caller locks, reads the file into TableFields, looks fields up as
 * name plus record number, builds new text with append_field and replaces the file with
 * write_table. Unreadable numbers and missing fields read as 0 or empty rather than failing.
 */
#include "soap/soap_table_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <charconv>

#include "auth/login_files.h"
#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::soap {
namespace {

// Far beyond what 256 records can fill; the files are the program's own.
constexpr std::size_t kTableFileMax = 4 * 1024 * 1024;
// Mode used only when the lock file is created.
constexpr mode_t kLockFileMode = 0700;

// Empty or non-numeric text gives 0; a numeric prefix is taken, so "12x" gives 12.
long parse_long(std::string_view text) {
  long value = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return err == std::errc() ? value : 0;
}

int open_lock_file(std::string_view lock_path) {
  std::string path = platform::host_path(lock_path);
  if (path.empty()) return -1;
  // Created when absent so the first caller can lock; -1 when the path has no host form.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
}

}  // namespace

TableLock::TableLock(std::string_view lock_path, Kind kind) : fd_(open_lock_file(lock_path)) {
  if (!fd_.ok()) return;
  // Retries only when interrupted by a signal; any other failure leaves the object holding the
  // descriptor without the lock.
  while (::flock(fd_.get(), kind == exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
  }
}

TableFields::TableFields(std::string_view text) {
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // The last line need not end in '\n'.
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    std::size_t eq = line.find('=');
    // The last ';' ends the value, so "agent1=App; build 7;" gives "App; build 7" and a '\r' after
    // it is dropped.
    std::size_t semi = line.rfind(';');
    if (eq == std::string_view::npos || semi == std::string_view::npos || semi < eq) continue;
    // emplace keeps an existing key, so the first line with a key wins.
    fields_.emplace(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1, semi - eq - 1)));
  }
}

std::size_t TableFields::count() const {
  auto it = fields_.find("num");
  if (it == fields_.end()) return 0;
  long n = parse_long(it->second);
  // A missing, negative or zero count is an empty table.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string_view TableFields::text(std::string_view name, std::size_t n) const {
  // Field "token" of record 2 is stored under the key "token2".
  auto it = fields_.find(std::string(name) + std::to_string(n));
  return it == fields_.end() ? std::string_view() : std::string_view(it->second);
}

long TableFields::number(std::string_view name, std::size_t n) const {
  return parse_long(text(name, n));
}

TableFields read_table(std::string_view path) {
  // At most 4 MiB is read; an unreadable file parses as empty text.
  return TableFields(core::read_file_head(path, kTableFileMax).value_or(""));
}

void append_field(std::string& text, std::string_view name, std::size_t n, std::string_view value) {
  text.append(name).append(std::to_string(n)).append("=").append(value).append(";\n");
}

void append_field(std::string& text, std::string_view name, std::size_t n, long value) {
  append_field(text, name, n, std::to_string(value));
}

bool write_table(std::string_view path, std::string_view text) {
  return auth::replace_text_file(path, text);
}

}  // namespace orvik::soap
