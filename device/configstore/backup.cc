/*
 * Connects the backup format to the process's store: a backup is the store's current settings
 * written out as backup text, and a restore reads a file, parses it and hands the settings to the
 * store's replace. restore_from_file keeps a read failure, a refused file and a failed store write
 * apart as separate RestoreResult values. The C entry points take paths that host_path maps, and
 * reduce every outcome to 0 or -1.
 */
#include "backup_format.h"
#include "configstore.h"
#include "file_io.h"
#include "store.h"
#include "store_paths.h"

namespace orvik::configstore {

int backup_to_file(const std::string& path) {
  return replace_file(path, make_backup_text(process_store().current())) ? 0 : -1;
}

RestoreResult restore_from_file(const std::string& path) {
  FileText file = read_file(path);
  if (file.status == ReadStatus::missing || file.status == ReadStatus::failed) {
    return RestoreResult::unreadable;
  }
  // Only missing and failed reads count as unreadable; any other status that is not ok is reported
  // as not a backup.
  if (file.status != ReadStatus::ok) return RestoreResult::not_a_backup;
  // Everything is checked before the working copy is touched.
  std::optional<StoreText> settings = parse_backup(file.text);
  if (!settings) return RestoreResult::not_a_backup;
  return process_store().replace(*settings) == 0 ? RestoreResult::accepted
                                                 : RestoreResult::not_stored;
}

}  // namespace orvik::configstore

namespace cs = orvik::configstore;

extern "C" {

int config_backup(const char* path) {
  if (path == nullptr) return -1;
  return cs::backup_to_file(cs::host_path(path));
}

int config_restore(const char* path) {
  if (path == nullptr) return -1;
  return cs::restore_from_file(cs::host_path(path)) == cs::RestoreResult::accepted ? 0 : -1;
}

}  // extern "C"
