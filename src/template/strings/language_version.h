// Versions of language strings: comparing version texts and telling which
// strings of a language are installed.
#pragma once

#include <string>
#include <string_view>

namespace orvik::template_ {

// True when `candidate` is a newer version than `current`. Numbers are read
// from the first digit on, separated by '.', '-' or '_'; any other character
// ends a version ("1.0.2.88-beta" is "1.0.2.88").
bool language_version_newer(std::string_view current, std::string_view candidate);

// The version of the installed strings of `language`: the built-in version
// (first line of /default_language_version) when the language has built-in
// strings and they are preferred, else `StringTable_NonEnglish_Ver`.
std::string installed_language_version(std::string_view language);

}  // namespace orvik::template_
