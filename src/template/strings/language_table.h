// The languages the web pages can be shown in: code, English name, charset,
// built-in string file (none for languages that only come as downloaded
// tables) and the language's own name.
#pragma once

#include <array>
#include <string_view>

namespace orvik::template_ {

struct LanguageRow {
  std::string_view code;
  std::string_view english_name;
  std::string_view charset;
  std::string_view builtin_file;  // "" when there is none
  std::string_view native_name;
};

inline constexpr std::string_view kEnglishFile = "/www/languages-en.js";

inline constexpr std::array<LanguageRow, 24> kLanguages{{
    {"en", "English", "UTF-8", kEnglishFile, "English"},
    {"de", "German", "UTF-8", "/www/languages-gr.js", "Deutsch"},
    {"zh", "Chinese", "UTF-8", "", "中文"},
    {"ja", "Japanese", "UTF-8", "", "日本語"},
    {"ko", "Korean", "UTF-8", "", "한국어"},
    {"ru", "Russian", "UTF-8", "/www/languages-ru.js", "Русский"},
    {"es", "Spanish", "UTF-8", "", "Español"},
    {"pl", "Polish", "UTF-8", "", "Polski"},
    {"fr", "French", "UTF-8", "", "Français"},
    {"it", "Italian", "UTF-8", "", "Italiano"},
    {"sv", "Swedish", "UTF-8", "", "Svenska"},
    {"da", "Danish", "UTF-8", "", "Dansk"},
    {"nl", "Dutch", "UTF-8", "", "Nederlands"},
    {"el", "Greek", "UTF-8", "", "Ελληνικά"},
    {"no", "Norwegian", "UTF-8", "", "Norsk"},
    {"cs", "Czech", "UTF-8", "", "Čeština"},
    {"sl", "Slovenian", "UTF-8", "", "Slovenščina"},
    {"pt", "Portuguese", "UTF-8", "/www/languages-pt.js", "Português"},
    {"hu", "Hungarian", "UTF-8", "", "Magyar"},
    {"ro", "Romanian", "UTF-8", "", "Română"},
    {"fi", "Finnish", "UTF-8", "", "Suomi"},
    {"sk", "Slovak", "UTF-8", "", "Slovenčina"},
    {"tr", "Turkish", "UTF-8", "", "Türkçe"},
    {"zh-tw", "Traditional-Chinese", "UTF-8", "", "繁體中文"},
}};

// ASCII comparison ignoring case.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The row whose English name equals `name` ignoring case; null when none.
constexpr const LanguageRow* find_language(std::string_view name) {
  for (const LanguageRow& row : kLanguages) {
    if (equals_ignoring_case(row.english_name, name)) return &row;
  }
  return nullptr;
}

// The built-in file of the language, "" when it has none or is unknown.
constexpr std::string_view builtin_file_of(std::string_view name) {
  const LanguageRow* row = find_language(name);
  return row ? row->builtin_file : std::string_view{};
}

}  // namespace orvik::template_
