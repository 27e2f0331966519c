// Language tables in the flash: saving a table into the first slot of the
// language partition and reloading the table of a language from its slot
// into /tmp/multi_lang/. The partition is mirrored in the working copy
// /tmp/lang_file, made from the partition when it is missing. Saving and
// reloading run in requests, in background children and in the action
// runner at once; one lock on the working copy's lock file keeps them apart.
#pragma once

#include <string_view>

#include "platform/unique_fd.h"

namespace orvik::template_ {

inline constexpr std::string_view kLanguagePartition = "/dev/mtd10";
inline constexpr std::string_view kLanguageFlashCopy = "/tmp/lang_file";
inline constexpr std::string_view kLanguageFlashLock = "/tmp/lang_file.lock";
// The table being saved.
inline constexpr std::string_view kTableToSave = "/tmp/language_table.tar.gz";
// A downloaded or uploaded table waiting to be installed.
inline constexpr std::string_view kReceivedTable = "/tmp/tarvone-language-table";
inline constexpr std::string_view kUnpackedVersionFile = "/tmp/multi_lang/language_version";

// Holds the language flash lock for its lifetime (blocks until it is had).
class LanguageFlashLock {
 public:
  LanguageFlashLock();
  bool held() const { return fd_.ok(); }

 private:
  platform::UniqueFd fd_;
};

// The 1-based slot whose first two bytes are the abbreviation's first two
// characters, in the working copy (the partition when there is none); 0
// when none of the slots is, -1 when neither can be read.
int find_language_slot(std::string_view abbreviation);

// Saves /tmp/language_table.tar.gz into the first slot and writes the
// working copy to the partition; the file is removed however it ends. 0 on
// success, -1 otherwise.
int save_language_table();

// Unpacks the table of `GUI_Region_New` from its slot into /tmp/multi_lang/
// and records its language and version. 0 on success, -1 otherwise (the
// files unpacked before stay as they were).
int reload_language_from_flash();

// Installs /tmp/tarvone-language-table: saved, then reloaded. 1 when both
// succeeded, else 0.
int install_language_table();

}  // namespace orvik::template_
