#include "template/strings/language_change.h"

#include <array>
#include <string>

#include "core/config.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "template/strings/language.h"
#include "template/strings/regional_defaults.h"

namespace orvik::template_ {
namespace {

// Values the language form may post. "Brazilian" is accepted although the
// language table has no such row: the device may hold a downloaded table of it.
constexpr std::array<std::string_view, 26> kSelectableLanguages{
    "English",   "German",  "Chinese",   "Japanese",   "Russian",   "Korean",   "Polish",
    "Spanish",   "French",  "Italian",   "Swedish",    "Danish",    "Dutch",    "Greek",
    "Norwegian", "Czech",   "Slovenian", "Portuguese", "Hungarian", "Romanian", "Finnish",
    "Slovak",    "Brazilian", "Turkish", "Traditional-Chinese", "Auto"};

// `New_Language` is copied to at most this many characters.
constexpr std::size_t kNewLanguageMax = 31;

}  // namespace

bool select_language(std::string_view hidden_lang_avi) {
  bool known = false;
  for (std::string_view name : kSelectableLanguages) known = known || name == hidden_lang_avi;
  if (!known) {
    std::string shown(hidden_lang_avi);
    platform::console_printf("Invalid selected languge value:%s", shown.c_str());
    core::RequestContext& ctx = core::request();
    ctx.result_page = "welcomeok.htm";
    ctx.result_wait = "0";
    return false;
  }
  core::config_set("Language_Selection", hidden_lang_avi);
  std::string_view language = hidden_lang_avi == "Auto" ? browser_language() : hidden_lang_avi;
  core::config_set("New_Language", language);
  core::config_set("lang_in_flash", language_in_flash(language));
  return true;
}

void change_multiPPPoE_status(std::string_view hidden_lang_avi) {
  apply_regional_language_settings(hidden_lang_avi);
  core::write_status_code(kLangStatusFile, 0);
}

bool apply_language_change() {
  std::string language = core::config_get_cut("New_Language", kNewLanguageMax);
  if (language.empty()) return false;
  bool available = language_in_flash(language) == "1";

  apply_regional_language_settings(language);
  core::write_status_code(kLangStatusFile, 0);
  core::config_set("GUI_Region2", std::string(core::config_get("GUI_Region")));
  core::config_set("GUI_Region_New", language);

  // TODO(language storage): run the forced online language check (remember
  // its /tmp/lang_status); when available, reload the table from the flash
  // (with "/usr/bin/killall utelnetd" for Chinese on firmware region "WW") and
  // compare the installed version with the one found online; download and
  // install a newer or missing table, restoring `GUI_Region` and reloading
  // the flash table when that fails. Until then a language whose strings are
  // not on the device cannot be had, as when the online check fails.
  return available;
}

bool change_language() {
  if (core::config_get("New_Language").empty()) return false;
  bool applied = apply_language_change();
  bool switched = switch_to_new_language();
  return applied && switched;
}

}  // namespace orvik::template_
