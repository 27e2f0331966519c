/*
 * Lookups in kLanguageAbbreviations by a linear scan in table order, where the first matching row
 * wins. language_abbreviation wraps find_language_abbreviation and adds console logging.
 */
#include "core/text/language_abbreviations.h"

#include <string>

#include "platform/console.h"

namespace orvik::core {

std::optional<std::string_view> find_language_abbreviation(std::string_view name_or_abbreviation) {
  // Empty input is refused before the scan.
  if (name_or_abbreviation.empty()) return std::nullopt;
  for (const LanguageAbbreviation& row : kLanguageAbbreviations) {
    // Within each row the name is tested before the abbreviation.
    if (row.name == name_or_abbreviation) return row.abbreviation;
    if (row.abbreviation == name_or_abbreviation) return row.name;
  }
  return std::nullopt;
}

std::optional<std::string_view> language_of_abbreviation(std::string_view abbreviation) {
  for (const LanguageAbbreviation& row : kLanguageAbbreviations) {
    // The emptiness test sits inside the loop, so an empty abbreviation scans every row and still
    // gives nullopt.
    if (!abbreviation.empty() && row.abbreviation == abbreviation) return row.name;
  }
  return std::nullopt;
}

std::optional<std::string_view> language_of_table_prefix(std::string_view prefix) {
  if (prefix.size() != 2) return std::nullopt;
  for (const LanguageAbbreviation& row : kLanguageAbbreviations) {
    // A prefix test, not equality: "En" finds "Eng" and "TP" finds "TPR".
    if (row.abbreviation.starts_with(prefix)) return row.name;
  }
  return std::nullopt;
}

std::optional<std::string_view> language_abbreviation(std::string_view name_or_abbreviation) {
  if (name_or_abbreviation.empty()) {
    platform::console("It is not a valid region!\n");
    return std::nullopt;
  }
  std::optional<std::string_view> found = find_language_abbreviation(name_or_abbreviation);
  if (found) {
    // Copied into std::string because a string_view need not end in a NUL, and %s reads up to one.
    const std::string given(name_or_abbreviation);
    const std::string other(*found);
    platform::console_printf("The abbreviation of %s is %s!\n", given.c_str(), other.c_str());
  }
  return found;
}

}  // namespace orvik::core
