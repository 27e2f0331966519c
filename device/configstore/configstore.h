// The device's configuration store: flat keys, text values, a working copy
// shared by every process until reboot, a persistent copy in flash and the
// factory defaults of the image. On a router this library is the device's
// own; this one stands in for it with the same eleven operations.
//
// Files (device paths, mapped under ORVIK_ROOT when it is set):
//   /etc/config/defaults    factory defaults shipped with the image
//   /flash/config           persistent copy, written by config_commit
//   /tmp/config/working     working copy, shared until reboot
//   /tmp/config/lock        flock(2) lock serialising every change
// Each file holds one "key=value" line per key; '\n' and '\\' in values are
// written as the two characters "\n" and "\\".
#pragma once

#include <functional>
#include <string>
#include <string_view>

extern "C" {
// Returns the current value, "" for a key that was never set; never null.
// The text stays valid until the next call into the store from this process.
const char* config_get(const char* name);
// 0 when stored; -1 when the key or value is refused (key outside
// [A-Za-z0-9_] or empty or longer than 127 bytes, value longer than 65535
// bytes) or the working copy cannot be written. A refused call changes nothing.
int config_set(const char* name, const char* value);
int config_unset(const char* name);
int config_match(const char* name, const char* value);
int config_invmatch(const char* name, const char* value);
int config_commit(void);
int config_uncommit(void);
int config_default(void);
int config_backup(const char* path);
// 0 when the file was accepted and the settings replaced; non-zero when it
// was rejected (foreign, truncated, corrupted), leaving every setting as it was.
int config_restore(const char* path);
// Called in a child right after fork(): forget what the parent had cached.
void init_libconfig(int flags);
}

namespace orvik::configstore {

// For a program that answers one request and ends: read the working copy at
// the first read and look at the file again only at the next read after
// recheck_working_copy(), after init_libconfig, or when this process changes
// the store (a change is made under the lock on the file as it then is, so no
// other process's change is lost). Without it every read looks whether the
// file changed (a stat per config_get). Values another process stores
// meanwhile are seen from the next of those points on. false goes back to
// looking at every read.
void read_working_copy_once(bool once = true);
// The next read looks whether the working copy changed: called after a
// program this process ran (which may have changed settings) has ended.
void recheck_working_copy();

// Key rule shared by the store, the tool and the callers that build keys.
bool valid_key(std::string_view key);

// Calls fn for every key of the working copy in key order.
void for_each(const std::function<void(std::string_view key, std::string_view value)>& fn);

// The store's file parser, exposed for the fuzzer and the tests: parses one
// store file's text; false (and out untouched) on any malformed line.
bool parse_store_text(std::string_view text,
                      const std::function<void(std::string_view key, std::string value)>& fn);

// The backup reader, exposed for the fuzzer and the tests: calls fn for
// every setting of a backup file's text when its magic line, every line and
// its checksum are sound; false (and fn never called) otherwise.
bool parse_backup_text(std::string_view text,
                       const std::function<void(std::string_view key, std::string value)>& fn);

// config_backup and config_restore for a path of the host rather than of
// the device (the command-line tool names files as its user sees them).
int backup_to_file(const std::string& host_path);

enum class RestoreResult {
  accepted,      // the working copy now holds the file's settings
  unreadable,    // missing or cannot be read
  not_a_backup,  // foreign, truncated or corrupted
  not_stored,    // sound, but the working copy could not be written
};
RestoreResult restore_from_file(const std::string& host_path);

}  // namespace orvik::configstore
