/*
 * Handles the language form values and carries out a language change through configuration keys
 * and the /tmp/lang_status code file. select_language checks the posted value and stores it along
 * with the language to switch to. apply_language_change records the old and new region, runs the
 * caller's online check, reloads the table from flash and downloads a table when needed.
 * change_language runs that and then switch_to_new_language. The online work is passed in as
 * function pointers.
 */
#include "template/strings/language_change.h"

#include <array>
#include <string>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "template/strings/language.h"
#include "template/strings/language_flash.h"
#include "template/strings/language_version.h"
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

// The version the online check found.
constexpr std::string_view kFoundVersionFile = "/tmp/lang_version";
// /tmp/lang_status after a failed online check.
constexpr int kCheckNoFile = 1;
constexpr int kCheckFailed = 2;

// `New_Language` is copied to at most this many characters.
constexpr std::size_t kNewLanguageMax = 31;

}  // namespace

bool select_language(std::string_view hidden_lang_avi) {
  bool known = false;
  // Compares against every entry without stopping early; an unknown value writes no configuration.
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
  // Language_Selection keeps "Auto" itself, while New_Language gets the resolved name.
  std::string_view language = hidden_lang_avi == "Auto" ? browser_language() : hidden_lang_avi;
  core::config_set("New_Language", language);
  core::config_set("lang_in_flash", language_in_flash(language));
  return true;
}

void change_multiPPPoE_status(std::string_view hidden_lang_avi) {
  apply_regional_language_settings(hidden_lang_avi);
  core::write_status_code(kLangStatusFile, 0);
}

bool apply_language_change(const LanguageTableWork& online) {
  // Cut to kNewLanguageMax characters; an empty value ends the change before any setting or file
  // is touched.
  std::string language = core::config_get_cut("New_Language", kNewLanguageMax);
  if (language.empty()) return false;
  const std::string region = firmware_region();
  // Decided before the check and download, so neither of them changes which path below is taken.
  const bool available = language_in_flash(language) == "1";

  apply_regional_language_settings(language);
  // Zeroed before the check, so the code read back afterwards is the one this check left.
  core::write_status_code(kLangStatusFile, 0);
  const std::string previous(core::config_get("GUI_Region"));
  core::config_set("GUI_Region2", previous);
  core::config_set("GUI_Region_New", language);

  online.check_online(language);
  const int status = core::read_status_code(kLangStatusFile);
  const auto reload_from_flash = [&] {
    reload_language_from_flash();
    if (language == "Chinese" && region == "WW") core::run_shell("/usr/bin/killall utelnetd");
  };
  // Stays true when the language is not on the device, which sends the change straight to the
  // download.
  bool online_newer = true;
  if (available) {
    reload_from_flash();
    online_newer = language_version_newer(installed_language_version(language),
                                          core::read_first_line(kFoundVersionFile));
  }
  // A failed check means no download is tried: the change stands only if the flash holds the
  // language.
  if (status == kCheckNoFile || status == kCheckFailed) {
    if (!available) return false;
    core::write_status_code(kLangStatusFile, 0);
    return true;
  }
  if (available && !online_newer) {
    core::write_status_code(kLangStatusFile, 0);
    return true;
  }
  if (online.download_and_install()) {
    core::write_status_code(kLangStatusFile, 0);
    return true;
  }
  // After a failed download, a language missing from flash puts back the GUI_Region value read at
  // the start; the flash table is reloaded either way.
  if (!available) core::config_set("GUI_Region", previous);
  core::write_status_code(kLangStatusFile, 0);
  reload_from_flash();
  return available;
}

bool change_language(const LanguageTableWork& online) {
  if (core::config_get("New_Language").empty()) return false;
  bool applied = apply_language_change(online);
  // Called even when apply_language_change returned false; only an empty New_Language skips both
  // steps.
  bool switched = switch_to_new_language();
  return applied && switched;
}

}  // namespace orvik::template_
