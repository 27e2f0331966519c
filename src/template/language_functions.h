// Template functions of the language pages. Each writes its text at the
// place of its tag; the arguments are unused.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace orvik::template_ {

using TemplateArgs = std::span<const std::string_view>;

// Native names of all languages, separated by one blank.
void lang_show(std::FILE* out, TemplateArgs args);
// English names of all languages, separated by one blank.
void lang_en(std::FILE* out, TemplateArgs args);
// current_charset().
void lang_charset(std::FILE* out, TemplateArgs args);
// /tmp/lang_status as a decimal number.
void lang_change_status(std::FILE* out, TemplateArgs args);
// Writes nothing; stores 4 in /tmp/lang_status.
void lang_change_status_finish(std::FILE* out, TemplateArgs args);
// Writes nothing; `New_Language` := browser_language(), `lang_in_flash` := language_in_flash of it.
void top_default_select_language(std::FILE* out, TemplateArgs args);
// browser_language().
void get_browser_language(std::FILE* out, TemplateArgs args);
// Output of "boardinfo -r region", cached in /tmp/board_region.
void region_name(std::FILE* out, TemplateArgs args);
// Output of "boardinfo -r language".
void language_list(std::FILE* out, TemplateArgs args);
// Version of the installed strings of `GUI_Region`.
void get_language_version(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
