// Language strings of the page language, the page charset, and the choice
// and loading of the page language at the start of a request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "template/strings/language_state.h"

namespace orvik::template_ {

// The downloaded table of the current language and the file naming its language.
inline constexpr std::string_view kDownloadedStringsFile = "/tmp/multi_lang/languages_nonEnglish.js";
inline constexpr std::string_view kDownloadedRegionFile = "/tmp/multi_lang/language_region";
// Version of the built-in strings (first line).
inline constexpr std::string_view kBuiltinVersionFile = "/default_language_version";
// Status of the last language change (status code file).
inline constexpr std::string_view kLangStatusFile = "/tmp/lang_status";
inline constexpr int kLangStatusStarted = 4;

// The string of the current page language for `key`; "" when the key is
// missing or no table is loaded. The text stays valid until the table is
// loaded again.
std::string_view lookup_text(std::string_view key);

// The page charset: the charset of `GUI_Region` in the language table
// (compared ignoring case), "UTF-8" when the language has none.
std::string_view current_charset();

// Builds the string table of the request: the English file, then `file`
// over it when it is another file. True when built; otherwise logs
// "Failed to update the language string table" and keeps the previous table.
bool load_language(std::string_view file);
bool load_language(LanguageState& state, std::string_view file);

// The string file to show `language` with, nullopt when there is none: the
// downloaded table when it is of this language and not older than the
// built-in strings, else the built-in file.
std::optional<std::string> language_file_for(std::string_view language);

// English name of the first language of the request's Accept-Language list
// that the table knows; "English" when none.
std::string_view browser_language();
std::string_view browser_language_from(std::string_view accept_language);

// "1" when the language can be shown without a download, else "0".
std::string_view language_in_flash(std::string_view language);

// Start-up, once per request, before the page language is chosen: on the
// first request after boot stores 4 in /tmp/lang_status and creates
// /tmp/language_table_have_init; creates /tmp/ABC_language_reboot after the
// installed table was reloaded from flash.
void prepare_language_markers();

// Start-up: selects the page language from `GUI_Region` and loads its table,
// falling back to English (stored and committed) when that fails. False when
// even the English table cannot be loaded; the caller then writes
// "init default language table failed, exit !" and ends the process.
bool init_page_language();

// Shows the language a change switched to (`GUI_Region_New`), or the one
// before it (`GUI_Region2`) when the new one has no strings, or English.
// Stores and commits the language shown. False when even English cannot be
// loaded (after "init default language table failed, exit !"); the caller
// then ends the process.
bool switch_to_new_language();

}  // namespace orvik::template_
