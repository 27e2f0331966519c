// Choosing and changing the page language: the language form handlers and
// the change that the action runner and the SOAP interface start.
#pragma once

#include <string_view>

namespace orvik::template_ {

// Form "select_language", field `hidden_lang_avi`: stores the choice in
// `Language_Selection`, the language to switch to ("Auto" resolved from the
// browser) in `New_Language` and whether it is in flash in `lang_in_flash`.
// An unknown value logs "Invalid selected languge value:%s" and makes the
// answer page "welcomeok.htm" with the wait "0"; false then.
bool select_language(std::string_view hidden_lang_avi);

// Form "change_multiPPPoE_status", field `hidden_lang_avi`: applies the
// regional language settings of the value and stores 0 in /tmp/lang_status.
void change_multiPPPoE_status(std::string_view hidden_lang_avi);

// The online part of a change, done by the maintenance code (which owns the
// update hosts).
struct LanguageTableWork {
  // The forced online check of the language's table: a failure leaves 1 or
  // 2 in /tmp/lang_status, a success the version found in /tmp/lang_version.
  void (*check_online)(std::string_view language);
  // Downloads and installs the table the check found; true when installed.
  bool (*download_and_install)();
};

// Prepares the switch to `New_Language`: regional language settings, 0 in
// /tmp/lang_status, `GUI_Region2` := `GUI_Region`, `GUI_Region_New` := the
// language; then the forced online check, the table reloaded from the flash
// when the language is on the device, and a download when the hosts hold a
// newer table or the language is not on the device. True when its strings
// can be shown; false when `New_Language` is empty or its table is neither
// on the device nor could be had (`GUI_Region` then goes back to the
// language shown before).
bool apply_language_change(const LanguageTableWork& online);

// The whole change of the action "change_language" and of SetGUILanguage:
// apply_language_change, then switch_to_new_language. True when both
// succeeded.
bool change_language(const LanguageTableWork& online);

}  // namespace orvik::template_
