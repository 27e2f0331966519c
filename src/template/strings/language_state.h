// Per-request language state: the selected page language and its string
// table.
#pragma once

#include <string>

#include "template/strings/language_strings.h"

namespace orvik::template_ {

struct LanguageState {
  std::string language;  // English name of the language whose table is loaded
  std::string file;      // device path of its string file
  bool loaded = false;   // a table was built (English at least)
  // The table of `file` is built on the first lookup: a static file or an
  // error page never needs the strings, and parsing them is most of the cost
  // of such a request.
  bool deferred = false;
  StringTable strings;
};

// This request's language state.
LanguageState& language_state();

}  // namespace orvik::template_
