/*
 * Saves a language table into the first slot of the flash language partition and reloads a
 * language's table from its slot, working through the copy file that mirrors the partition. Saving
 * checks the table and its archive, builds a slot, writes it at the start of the copy and runs the
 * device writer to put the whole copy on the partition, restoring the old first slot if that
 * fails. Reloading finds the slot by abbreviation, reads and checksums it, recovers the table
 * length, unpacks the archive after the marker and records the region and version. The public
 * functions take LanguageFlashLock and then call the locked helpers.
 */
#include "template/strings/language_flash.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/language_abbreviations.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/strings/language_archive.h"
#include "template/strings/language_slots.h"
#include "template/strings/language_table_file.h"
#include "template/strings/language_unpack.h"

namespace orvik::template_ {
namespace {

// The shell test makes the dump happen only when the copy is missing; errors of the dump are
// discarded.
constexpr std::string_view kMakeFlashCopy =
    "[ ! -f /tmp/lang_file ] && nanddump /dev/mtd10 -f /tmp/lang_file 2>/dev/null";
constexpr std::string_view kFlashWriter = "/usr/sbin/nandwrite";
constexpr std::string_view kUnpackedRegionFile = "/tmp/multi_lang/language_region";

// Takes a status from running a command: -1 means it could not be run; otherwise only a normal
// exit with code 0 counts.
bool succeeded(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

void make_flash_copy() {
  // Only a missing copy is dumped, so a copy that holds a saved slot is never overwritten from the
  // partition.
  if (!platform::exists(kLanguageFlashCopy)) core::run_shell(kMakeFlashCopy);
}

// The working copy, or the partition when there is none.
platform::UniqueFd open_flash_image() {
  // An empty host path is treated as a failed open, and the partition is tried instead.
  const std::string copy = platform::host_path(kLanguageFlashCopy);
  platform::UniqueFd fd(copy.empty() ? -1 : ::open(copy.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.ok()) return fd;
  const std::string partition = platform::host_path(kLanguagePartition);
  return platform::UniqueFd(partition.empty() ? -1 : ::open(partition.c_str(), O_RDONLY | O_CLOEXEC));
}

// Reads `size` bytes at `offset`; false when fewer are there.
bool read_at(int fd, std::uint8_t* into, std::size_t size, off_t offset) {
  // pread may return fewer bytes than asked, so it loops; EINTR is retried and 0 (end of file)
  // returns false, e.g. for a slot past the end of a short copy.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_at(int fd, const std::uint8_t* from, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    // A write of 0 bytes is treated as failure, so the loop cannot spin forever.
    const ssize_t n = ::pwrite(fd, from + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the first two bytes of each slot at slot * kSlotSize and stops at the first slot it cannot
// read. It returns the 1-based number, so a match in the third slot reads at 2 * kSlotSize and
// returns 3, and 0 means no match.
int find_slot_in(int fd, std::string_view abbreviation) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::array<std::uint8_t, 2> start{};
    if (!read_at(fd, start.data(), start.size(), static_cast<off_t>(slot) * kSlotSize)) break;
    if (slot_is_of(Bytes(start), abbreviation)) return slot + 1;
  }
  return 0;
}

// Uses nothrow new, so a failed allocation gives null, which every caller checks, instead of
// throwing.
std::unique_ptr<Slot> new_slot() { return std::unique_ptr<Slot>(new (std::nothrow) Slot); }

bool remove_device_file(std::string_view path) {
  const std::string host = platform::host_path(path);
  // A file already gone counts as removed; an empty host path counts as a failure.
  return !host.empty() && (::unlink(host.c_str()) == 0 || errno == ENOENT);
}

std::string_view fault_text(TableFault fault) {
  switch (fault) {
    case TableFault::none: return "";
    case TableFault::unknown_language: return "The language table names no known language!\n";
    case TableFault::no_archive: return "The language table holds no archive!\n";
    case TableFault::too_long: return "The language table is too long!\n";
    case TableFault::checksum: return "The language gz ball has been broken!\n";
  }
  // Covers a value outside the listed enumerators.
  return "";
}

// Builds and writes the slot; the table file is left for the caller.
bool write_table_to_flash() {
  const std::string table_name(kTableToSave);
  if (!platform::exists(kTableToSave)) {
    platform::console("language table gz ball does not exit!\n");
    return false;
  }
  std::unique_ptr<Slot> slot = new_slot();
  std::unique_ptr<Slot> previous = new_slot();
  if (!slot || !previous) {
    platform::console("Failed to malloc partition_buff!\n");
    return false;
  }
  // At most kSlotSize bytes are read, so the checks below see only what could fit in a slot.
  const std::optional<std::string> table = core::read_file_head(kTableToSave, kSlotSize);
  if (!table) {
    platform::console_printf("Can not get %s's size!\n", table_name.c_str());
    platform::console("Failed to do language_update!\n");
    return false;
  }
  const Bytes bytes(reinterpret_cast<const std::uint8_t*>(table->data()), table->size());
  const TableCheck check = check_table_file(bytes);
  if (check.fault != TableFault::none) {
    platform::console(fault_text(check.fault));
    platform::console("Failed to do language_update!\n");
    return false;
  }
  // A table whose archive would be refused when it is unpacked never
  // replaces the table in the flash.
  const ArchiveContents contents = read_language_archive(bytes.subspan(check.archive_offset));
  if (contents.fault != ArchiveFault::none) {
    platform::console_printf("The language table was refused: %s%s%s\n",
                             std::string(archive_fault_text(contents.fault)).c_str(),
                             contents.refused.empty() ? "" : ": ", contents.refused.c_str());
    platform::console("Failed to do language_update!\n");
    return false;
  }
  // Built only after both checks pass, so a refused table leaves the copy and the partition
  // untouched.
  build_slot(bytes, *slot);

  const std::string copy = platform::host_path(kLanguageFlashCopy);
  // O_CREAT gives an empty copy when the dump made none; then the read below fails and nothing is
  // restored on failure.
  platform::UniqueFd fd(copy.empty() ? -1 : ::open(copy.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  // The first slot as it was, put back when the partition cannot be written.
  const bool had_previous = fd.ok() && read_at(fd.get(), previous->data(), kSlotSize, 0);
  if (!fd.ok() || !write_at(fd.get(), slot->data(), kSlotSize, 0)) {
    platform::console("Failed to do full language_upgrade!\n");
    return false;
  }
  // Run as an argument list without a shell: the whole copy is written to the partition, not only
  // the first slot.
  const std::array<std::string_view, 5> writer{kFlashWriter, "-m", "-p", kLanguagePartition, kLanguageFlashCopy};
  if (!succeeded(core::run_argv({}, 0, writer))) {
    // Putting back the old first slot keeps the copy equal to the partition after a failed write.
    if (had_previous) write_at(fd.get(), previous->data(), kSlotSize, 0);
    platform::console("Failed to do full language_upgrade!\n");
    return false;
  }
  return true;
}

// The table file is removed whether or not the write succeeded, and a failed removal returns -1
// even after a good write.
int save_locked() {
  make_flash_copy();
  const bool written = write_table_to_flash();
  if (!remove_device_file(kTableToSave)) {
    platform::console_printf("Failed to remove %s\n", std::string(kTableToSave).c_str());
    return -1;
  }
  if (!written) return -1;
  platform::console("Save language table successfully!\n");
  return 0;
}

int reload_locked() {
  const std::string language(core::config_get("GUI_Region_New"));
  const std::optional<std::string_view> abbreviation = core::language_abbreviation(language);
  // The slot is looked for first (in the partition while there is no working
  // copy): a device without the table starts no program at all.
  platform::UniqueFd fd = open_flash_image();
  // An unknown language has no abbreviation and gives 0, so it ends in the not-found message.
  int number = abbreviation && fd.ok() ? find_slot_in(fd.get(), *abbreviation) : 0;
  // When the slot was found in the partition and there is no copy, the copy is dumped and searched
  // again, so the read below comes from the copy.
  if (number > 0 && !platform::exists(kLanguageFlashCopy)) {
    make_flash_copy();
    fd = open_flash_image();
    number = fd.ok() ? find_slot_in(fd.get(), *abbreviation) : 0;
  }
  if (number <= 0) {
    platform::console("Didn't find the language table we need!\n");
    return -1;
  }
  std::unique_ptr<Slot> slot = new_slot();
  if (!slot) {
    platform::console("Failed to malloc partition_buff");
    return -1;
  }
  // Slot numbers are 1-based: slot 1 is read at offset 0.
  if (!read_at(fd.get(), slot->data(), kSlotSize, static_cast<off_t>(number - 1) * kSlotSize)) {
    platform::console("Failed to do language_read!\n");
    return -1;
  }
  if (!slot_checksum_ok(*slot)) {
    platform::console("Did not pass the checksum verification!\n");
    platform::console("Failed to pass language_verification\n");
    platform::console("Failed to do language_reload!\n");
    return -1;
  }
  platform::console("Passed the checksum verification!\n");
  const std::optional<std::size_t> length = recovered_length(*slot);
  const std::optional<std::size_t> offset =
      length ? archive_offset(Bytes(slot->data(), *length)) : std::nullopt;
  // The marker must lie wholly within the recovered length; the bytes from the offset up to the
  // length are then unpacked.
  if (!length || !offset || *offset + kArchiveMarker.size() > *length) {
    platform::console("It is invalid len!\n");
    platform::console("Failed to do language_reload!\n");
    return -1;
  }
  if (!unpack_language_archive(Bytes(slot->data() + *offset, *length - *offset))) {
    platform::console("Failed to do language_reload!\n");
    return -1;
  }
  core::config_set("StringTable_download_region", core::read_first_line(kUnpackedRegionFile));
  core::config_set("StringTable_NonEnglish_Ver", "V" + core::read_first_line(kUnpackedVersionFile));
  return 0;
}

}  // namespace

// Opens or creates the lock file and blocks in an exclusive flock, retrying when a signal
// interrupts. Any other failure closes the descriptor, so held() is false; the lock is released
// when the descriptor closes.
LanguageFlashLock::LanguageFlashLock() {
  const std::string path = platform::host_path(kLanguageFlashLock);
  fd_.reset(path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd_.ok()) {
    platform::console("Failed to open the language flash lock!\n");
    return;
  }
  while (::flock(fd_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      fd_.reset();
      return;
    }
  }
}

int find_language_slot(std::string_view abbreviation) {
  platform::UniqueFd fd = open_flash_image();
  // -1 only when neither the copy nor the partition opens; otherwise the slot number or 0.
  if (!fd.ok()) return -1;
  return find_slot_in(fd.get(), abbreviation);
}

int save_language_table() {
  LanguageFlashLock lock;
  return save_locked();
}

int reload_language_from_flash() {
  LanguageFlashLock lock;
  return reload_locked();
}

// Holds the lock across the rename, the save and the reload, so no other save or reload runs
// between them.
int install_language_table() {
  LanguageFlashLock lock;
  const std::string received = platform::host_path(kReceivedTable);
  const std::string to_save = platform::host_path(kTableToSave);
  // The rename moves the received file away, so it is gone after any install that gets this far,
  // and a second install finds nothing.
  if (received.empty() || to_save.empty() || ::rename(received.c_str(), to_save.c_str()) != 0) {
    platform::console("language table gz ball does not exit!\n");
    return 0;
  }
  // A failed save skips the reload; 1 comes only when both steps succeed.
  if (save_locked() != 0) return 0;
  return reload_locked() == 0 ? 1 : 0;
}

}  // namespace orvik::template_
