// Language tables from the update hosts: the check whether the hosts hold a
// newer table of a language (the language's section of the file
// description "fileinfo.txt") and the download and installation of the
// table found. Runs in background children (the language page's check and
// download), in the action runner and SOAP requests (a change of language)
// and within the firmware check.
#pragma once

#include <string>
#include <string_view>

#include "template/strings/language_change.h"

namespace orvik::maint {

// What the last check found.
inline constexpr std::string_view kLanguageVersionFile = "/tmp/lang_version";
inline constexpr std::string_view kLanguageUrlFile = "/tmp/lang_url";
inline constexpr std::string_view kLanguageDigestFile = "/tmp/lang_md5";
inline constexpr std::string_view kHaveNewLanguageFile = "/tmp/have_new_language";
// Status code of the last check or download of a table (also the language
// change's status): 1 the file description could not be fetched, 2 it was
// unusable or the download failed.
inline constexpr std::string_view kLanguageStatusFile = "/tmp/lang_status";
enum LanguageStatus { kLanguageNoFile = 1, kLanguageFailed = 2 };
// Model name in the language sections' names.
inline constexpr std::string_view kLanguageSectionModel = "ZT640";

// The version in a table's file entry: from one character before the first
// digit after "-V" up to "-Language", without the abbreviation just before
// it (three characters for English, two otherwise). "" when the entry has no
// "-V" or "-Language".
std::string language_table_version(std::string_view file_entry, std::string_view language);

// Evaluates the section of `language` in /tmp/fileinfo.txt. Forced: records
// the entry (/tmp/lang_version, /tmp/lang_url, /tmp/lang_md5) and gives 1.
// Otherwise records it with /tmp/have_new_language when the table is newer
// than the installed strings (1), or removes that marker (0). -1 when the
// section has no usable file entry. The digest is recorded only when the
// description came over verified HTTPS (`digest_trusted`).
int check_language_online(std::string_view language, bool forced, bool digest_trusted);

// Fetches the file description and checks `language`; the outcome of
// check_language_online, or -1 after storing 1 (not fetched) or 2
// (unusable) in /tmp/lang_status. The page's progress code /tmp/auto_ctlfile
// gets 9999 (newer), 10001 (not newer), 10000 or 10002.
int language_update_check(std::string_view language, bool forced);

// Downloads the table of /tmp/lang_url, verifies it against /tmp/lang_md5
// and installs it. /tmp/auto_image: 1000 while downloading, 10000 when the
// download failed, 10008 on a digest mismatch, 1100 when the table arrived.
// 1 when installed; otherwise 0 with 2 in /tmp/lang_status.
int download_language_table();

// The online part of a language change, for the string layer.
const template_::LanguageTableWork& language_table_work();

}  // namespace orvik::maint
