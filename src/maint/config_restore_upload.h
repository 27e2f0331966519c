// restore.cgi: a configuration file uploaded from the browser, restored by
// the store in a background child, and the status the restore page polls.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::maint {

// The page's token key for the restore form (used once).
inline constexpr std::string_view kRestoreFormKey = "backup_restore";

// Status code file of the last restore.
inline constexpr std::string_view kRestoreStatusFile = "/tmp/restore_status";
inline constexpr int kRestoreStarted = 1;
inline constexpr int kRestoreFailed = 2;
inline constexpr int kRestoreAccepted = 3;

// Checks the token, saves the uploaded file under a name of this request and
// starts the restore. A file that did not arrive whole never reaches the
// store: the restore then ends as failed at once.
void receive_config_restore(std::string_view path, std::FILE* in, long long body_length);

// The answer: the page the form named, rendered for a setup ("BRS_") page,
// else the waiting page that moves on to it.
void answer_config_restore(std::string_view page, std::FILE* out);

// Restores the device file `path` in a child and returns at once; the file
// is removed when the store is done with it. `in_setup`: the restore came
// during the first-time setup, which must go on after it.
void start_restore(std::string_view path, bool in_setup);

}  // namespace orvik::maint
