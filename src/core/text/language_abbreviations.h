// Short names of the languages that come as language tables. A table file
// begins with the first two characters of its language's abbreviation, the
// flash slot holding it is found by them, and an uploaded table's file name
// carries the abbreviation after its version.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvik::core {

struct LanguageAbbreviation {
  std::string_view name;          // English name, as `GUI_Region` holds it
  std::string_view abbreviation;  // "NL"
};

inline constexpr std::array<LanguageAbbreviation, 25> kLanguageAbbreviations{{
    {"English", "Eng"},   {"German", "GR"},     {"Chinese", "PR"},    {"Japanese", "JP"},
    {"Russian", "RU"},    {"Korean", "KO"},     {"Polish", "PL"},     {"Spanish", "SP"},
    {"French", "FR"},     {"Swedish", "SV"},    {"Danish", "DA"},     {"Dutch", "NL"},
    {"Greek", "EL"},      {"Norwegian", "NO"},  {"Czech", "CS"},      {"Slovenian", "SL"},
    {"Portuguese", "PT"}, {"Italian", "IT"},    {"Hungarian", "HU"},  {"Romanian", "RO"},
    {"Finnish", "FI"},    {"Slovak", "SK"},     {"Brazilian", "BR"},  {"Turkish", "TU"},
    {"Traditional-Chinese", "TPR"},
}};

// Without logging: the abbreviation of an English name, or the English name
// of an abbreviation; nullopt for anything else (compared exactly).
std::optional<std::string_view> find_language_abbreviation(std::string_view name_or_abbreviation);

// The English name of an abbreviation ("NL" -> "Dutch"); nullopt otherwise.
std::optional<std::string_view> language_of_abbreviation(std::string_view abbreviation);

// The English name of the language whose abbreviation begins with these two
// characters (a table file's first two bytes); nullopt for none.
std::optional<std::string_view> language_of_table_prefix(std::string_view prefix);

// As find_language_abbreviation, logging "The abbreviation of %s is %s!" for
// a pair found and "It is not a valid region!" for an empty name.
std::optional<std::string_view> language_abbreviation(std::string_view name_or_abbreviation);

}  // namespace orvik::core
