/*
 * Template functions of the language pages: name lists from kLanguages, the charset, the browser
 * language, the language-change status file, and the board's region and language list from the
 * boardinfo command. The region answer is cached in a file, so the command runs again only while
 * that cache is empty.
 */
#include "template/language_functions.h"

#include <optional>
#include <string>

#include "core/config.h"
#include "core/output.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "template/strings/language.h"
#include "template/strings/language_table.h"
#include "template/strings/language_version.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kBoardRegionCache = "/tmp/board_region";
// The board region is a short code; a longer cache file is not read past this.
constexpr std::size_t kBoardRegionMax = 255;

void write(std::FILE* out, std::string_view text) { core::write_text(out, text); }

// Writes one field of every kLanguages row, chosen by a member pointer, with one blank between
// names and none at either end.
template <typename Field>
void write_names(std::FILE* out, Field field) {
  bool first = true;
  for (const LanguageRow& row : kLanguages) {
    if (!first) write(out, " ");
    write(out, row.*field);
    first = false;
  }
}

// Reads at most kBoardRegionMax bytes through the host path. An unmapped path or a missing file
// gives "", which region_name treats as no cache.
std::string read_cache(std::string_view device_path) {
  std::string text;
  std::string path = platform::host_path(device_path);
  if (path.empty()) return text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buf[kBoardRegionMax];
  std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  text.assign(buf, n);
  return text;
}

}  // namespace

void lang_show(std::FILE* out, TemplateArgs) { write_names(out, &LanguageRow::native_name); }

void lang_en(std::FILE* out, TemplateArgs) { write_names(out, &LanguageRow::english_name); }

void lang_charset(std::FILE* out, TemplateArgs) { write(out, current_charset()); }

void lang_change_status(std::FILE* out, TemplateArgs) {
  std::fprintf(out, "%d", core::read_status_code(kLangStatusFile));
}

void lang_change_status_finish(std::FILE*, TemplateArgs) {
  core::write_status_code(kLangStatusFile, kLangStatusStarted);
}

void top_default_select_language(std::FILE*, TemplateArgs) {
  std::string_view language = browser_language();
  // The browser language becomes New_Language, and lang_in_flash is set from that same language.
  core::config_set("New_Language", language);
  core::config_set("lang_in_flash", language_in_flash(language));
}

void get_browser_language(std::FILE* out, TemplateArgs) { write(out, browser_language()); }

void region_name(std::FILE* out, TemplateArgs) {
  std::string region = read_cache(kBoardRegionCache);
  // An empty cache, including a stored empty answer, asks boardinfo again; a failed command writes
  // nothing and caches nothing.
  if (region.empty()) {
    std::optional<std::string> output = core::read_command_output("boardinfo -r region");
    if (!output) return;
    region = std::move(*output);
    // Stored as returned, trailing newline included, so later calls write exactly the same text.
    core::write_text_file(region, kBoardRegionCache);
  }
  write(out, region);
}

void language_list(std::FILE* out, TemplateArgs) {
  if (std::optional<std::string> output = core::read_command_output("boardinfo -r language")) write(out, *output);
}

void get_language_version(std::FILE* out, TemplateArgs) {
  // The version is looked up for the GUI_Region setting.
  std::string language(core::config_get("GUI_Region"));
  write(out, installed_language_version(language));
}

}  // namespace orvik::template_
