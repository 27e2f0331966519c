/*
 * Chooses, loads and looks up the page's language string table, kept in one process-wide
 * LanguageState. init_page_language and switch_to_new_language take a language from configuration,
 * map it to a table file with language_file_for, and fall back to English. init_page_language may
 * only select the file, which leaves the parse to the first lookup_text call. Each load reads the
 * English file together with the chosen one.
 */
#include "template/strings/language.h"

#include <unistd.h>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/language_abbreviations.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/strings/language_flash.h"
#include "template/strings/language_index.h"
#include "template/strings/language_table.h"
#include "template/strings/language_version.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kEnglish = "English";
constexpr std::string_view kTableInitMarker = "/tmp/language_table_have_init";
constexpr std::string_view kFlashReloadMarker = "/tmp/ABC_language_reboot";

// Stores `language` as the shown and the selected language and commits.
void store_language(std::string_view language) {
  core::config_set("GUI_Region", language);
  core::config_set("Language_Selection", language);
  core::config_commit();
}

bool load_as(LanguageState& state, std::string_view language, std::string_view file) {
  if (!load_language(state, file)) return false;
  state.language = language;
  return true;
}

bool readable(std::string_view device_path) {
  std::string host = platform::host_path(device_path);
  return !host.empty() && ::access(host.c_str(), R_OK) == 0;
}

// Chooses the table without parsing it yet: loading fails only when a file
// cannot be read, so a readable English file and `file` are what a load needs.
bool select_as(LanguageState& state, std::string_view language, std::string_view file) {
  // If either file is unreadable, the load is tried at once, so a failure is reported here instead
  // of at the first lookup.
  if (!readable(kEnglishFile) || !readable(file)) return load_as(state, language, file);
  state.language = language;
  state.file = file;
  state.deferred = true;
  return true;
}

bool fall_back_to_english(LanguageState& state) {
  // English is written to the configuration before it is selected, so the stored setting changes
  // even if selecting fails.
  store_language(kEnglish);
  return select_as(state, kEnglish, kEnglishFile);
}

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

LanguageState& language_state() {
  // One request per process: the language of the page it answers.
  static LanguageState state;
  return state;
}

std::string_view lookup_text(std::string_view key) {
  LanguageState& state = language_state();
  // A deferred table is parsed on the first lookup only. The flag is cleared first, so a failed
  // load is not retried, and lookups answer from whatever strings the state already held.
  if (state.deferred) {
    state.deferred = false;
    // This copy is needed because load_language assigns its file argument to state.file.
    std::string file = state.file;
    load_language(state, file);
  }
  return state.strings.find(key).value_or(std::string_view{});
}

std::string_view current_charset() {
  const LanguageRow* row = find_language(core::config_get("GUI_Region"));
  if (row == nullptr || row->charset.empty()) return "UTF-8";
  return row->charset;
}

bool load_language(std::string_view file) { return load_language(language_state(), file); }

bool load_language(LanguageState& state, std::string_view file) {
  StringTable table;
  const std::string_view files[] = {kEnglishFile, file};
  // English alone reads one file; any other language reads the English file first, then its own.
  if (!load_string_table(table, std::span(files, file == kEnglishFile ? 1 : 2))) {
    platform::console("Failed to update the language string table");
    return false;
  }
  // The state changes only after the whole table has loaded, so a failure keeps the previous
  // strings.
  state.strings = std::move(table);
  state.file = file;
  state.loaded = true;
  state.deferred = false;
  return true;
}

std::optional<std::string> language_file_for(std::string_view language) {
  if (language.empty()) return std::nullopt;
  std::string_view builtin = builtin_file_of(language);
  // No region file (or an empty one) means no downloaded table is unpacked.
  std::string downloaded = core::read_first_line(kDownloadedRegionFile);
  // The downloaded table serves the language its region file names. When a built-in file also
  // exists, the downloaded one is used unless language_version_newer holds for the installed
  // StringTable_NonEnglish_Ver against the built-in version file's line; in that case the built-in
  // file is chosen.
  if (!downloaded.empty() && downloaded == language) {
    if (builtin.empty()) return std::string(kDownloadedStringsFile);
    std::string installed(core::config_get("StringTable_NonEnglish_Ver"));
    if (!language_version_newer(installed, core::read_first_line(kBuiltinVersionFile))) {
      return std::string(kDownloadedStringsFile);
    }
  }
  if (builtin.empty()) return std::nullopt;
  return std::string(builtin);
}

std::string_view browser_language_from(std::string_view accept_language) {
  while (!accept_language.empty()) {
    std::size_t comma = accept_language.find(',');
    std::string_view entry = accept_language.substr(0, comma);
    // Entries are taken in header order and q weights are ignored: for "*, nb-NO;q=0.5", "*" is
    // skipped and the result is Norwegian.
    accept_language.remove_prefix(comma == std::string_view::npos ? accept_language.size() : comma + 1);

    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    if (entry.size() < 2 || !is_letter(entry[0]) || !is_letter(entry[1])) continue;
    char a = lower(entry[0]);
    char b = lower(entry[1]);
    // no, nb and nn all give Norwegian. Other codes match the first table row whose code begins
    // with the same two lowercased letters.
    if (a == 'n' && (b == 'o' || b == 'b' || b == 'n')) return "Norwegian";
    for (const LanguageRow& row : kLanguages) {
      if (row.code.size() >= 2 && row.code[0] == a && row.code[1] == b) return row.english_name;
    }
  }
  return kEnglish;
}

std::string_view browser_language() { return browser_language_from(core::request().accepted_language); }

std::string_view language_in_flash(std::string_view language) {
  if (language.empty()) return "0";
  // The result is "1" for English, the downloaded region, an abbreviation with a slot above 0, or
  // a language with a built-in file, and "0" otherwise.
  if (language == kEnglish || language == core::read_first_line(kDownloadedRegionFile)) return "1";
  if (std::optional<std::string_view> abbreviation = core::language_abbreviation(language);
      abbreviation && find_language_slot(*abbreviation) > 0)
    return "1";
  return builtin_file_of(language).empty() ? "0" : "1";
}

void prepare_language_markers() {
  // Each step runs only while its marker file is absent: the first records the started status, the
  // second reloads the table from flash, and each then writes its marker.
  if (!platform::exists(kTableInitMarker)) {
    core::write_status_code(kLangStatusFile, kLangStatusStarted);
    core::run_shell("echo '1' > /tmp/language_table_have_init");
  }
  if (!platform::exists(kFlashReloadMarker)) {
    reload_language_from_flash();
    core::run_shell("echo '1' > /tmp/ABC_language_reboot");
  }
}

bool init_page_language() {
  std::string language(core::config_get("GUI_Region"));
  if (auto file = language_file_for(language); file && select_as(language_state(), language, *file)) return true;
  return fall_back_to_english(language_state());
}

bool switch_to_new_language() {
  LanguageState& state = language_state();
  std::string language(core::config_get("GUI_Region_New"));
  std::optional<std::string> file = language_file_for(language);
  if (file) {
    platform::console_printf("language file is %s ", file->c_str());
  } else {
    platform::console("not found new language, use prevenient language table.");
    // When GUI_Region_New has no file, the language in GUI_Region2 is tried next.
    language = core::config_get("GUI_Region2");
    file = language_file_for(language);
    platform::console_printf("prevenient region is %s, prevenient  language file is %s ", language.c_str(),
                             file ? file->c_str() : "");
    if (!file) platform::console("not found prevenient language table, use default table");
  }
  if (file) {
    // The chosen language is stored before loading, and this load is immediate rather than
    // deferred.
    store_language(language);
    if (load_as(state, language, *file)) return true;
  }
  if (fall_back_to_english(state)) return true;
  platform::console("init default language table failed, exit !");
  return false;
}

}  // namespace orvik::template_
