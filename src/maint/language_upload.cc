/*
 * Takes a language table uploaded to langupg.cgi and switches the pages to it.
 * receive_language_table checks the form token, saves the body, sets GUI_Region_New from the
 * table's first two bytes, installs the table and, when the unpacked region is a known
 * abbreviation, records that region in the store and marks a switch. answer_language_upload must
 * run after it in the same process: it shows the result page and switches only when that mark is
 * set. The two share one function-local static, which receive resets on each call.
 */
#include "maint/language_upload.h"

#include <string>

#include "apply/result_pages.h"
#include "core/body.h"
#include "core/config.h"
#include "core/text/language_abbreviations.h"
#include "core/text/status_files.h"
#include "core/upload.h"
#include "maint/language_online.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/form_token.h"
#include "template/strings/language.h"
#include "template/strings/language_flash.h"
#include "template/strings/regional_defaults.h"

namespace orvik::maint {
namespace {

// The upload lands under this name and takes its real one only when the
// whole file part arrived.
constexpr std::string_view kPartialSuffix = ".part";
// install_language_table leaves this file; its first line names the region the pages switch to.
constexpr std::string_view kUnpackedRegionFile = "/tmp/multi_lang/language_region";

// What the input handler decided, for the output handler.
struct LanguageUpload {
  bool switch_language = false;
};

// The one state both handlers see; receive_language_table resets it first, so a failed upload
// never switches.
LanguageUpload& language_upload() {
  static LanguageUpload state;
  return state;
}

void remove_file(std::string_view path) { std::remove(platform::host_path(path).c_str()); }

bool save_upload(std::FILE* in, long long body_length) {
  const std::string path(template_::kReceivedTable);
  const std::string partial = path + std::string(kPartialSuffix);
  // The rename runs only when get_postfile returned 0, so kReceivedTable never holds part of a
  // body; either failure removes the ".part" file.
  const bool saved = core::get_postfile(partial, in, body_length) == 0 &&
                     std::rename(platform::host_path(partial).c_str(), platform::host_path(path).c_str()) == 0;
  if (!saved) {
    remove_file(partial);
    platform::console_printf("FILE: %s is send failed!\n", path.c_str());
    return false;
  }
  platform::console_printf("FILE: %s is send successfully!\n", path.c_str());
  return true;
}

// The table names its language in its first two bytes: that is the slot the
// reload looks for, whatever the file was called.
void switch_target_from_table() {
  const std::string start = core::read_file_head(template_::kReceivedTable, 2).value_or(std::string{});
  if (std::optional<std::string_view> language = core::language_of_table_prefix(start))
    core::config_set("GUI_Region_New", *language);
}

}  // namespace

void receive_language_table(std::string_view, std::FILE* in, long long body_length) {
  LanguageUpload& state = language_upload();
  // Cleared before any early return, so an earlier request's switch never carries over.
  state = {};
  if (template_::check_form_timestamp(kLanguageUploadKey) != template_::kTokenAccepted) {
    platform::console("Invalid request for check timestamp failed!\n");
    // The rejected body is still read off the input and discarded.
    core::drain_body(in);
    return;
  }
  // Removed first, so a failed save cannot leave an older table under this name.
  remove_file(template_::kReceivedTable);
  if (!save_upload(in, body_length)) {
    core::write_status_code(kLanguageStatusFile, kLanguageFailed);
    return;
  }
  switch_target_from_table();
  // Only a result of 1 counts as installed; anything else removes the saved table and reports the
  // failure code.
  if (template_::install_language_table() != 1) {
    remove_file(template_::kReceivedTable);
    core::write_status_code(kLanguageStatusFile, kLanguageFailed);
    return;
  }
  core::write_status_code(kLanguageStatusFile, 0);
  core::config_set("GUI_Region2", std::string(core::config_get("GUI_Region")));
  const std::string region = core::read_first_line(kUnpackedRegionFile);
  // A region with no known abbreviation leaves no switch mark, and GUI_Region_New keeps the value
  // from the table's prefix.
  if (core::find_language_abbreviation(region)) {
    state.switch_language = true;
    core::config_set("GUI_Region_New", region);
    core::config_set("Language_Selection", region);
    core::config_set("New_Language", region);
  }
  core::config_commit();
}

void answer_language_upload(std::string_view, std::FILE* out) {
  apply::show_result_page(out, "adv_index.htm", "1");
  if (!language_upload().switch_language) return;
  // The result page goes out before the switch begins.
  std::fflush(out);
  template_::switch_to_new_language();
  template_::apply_regional_defaults();
}

}  // namespace orvik::maint
