// "multilanguage" APIs: the language list and the choice of `GUI_Region`.
#include <array>
#include <cstring>

#include "core/config.h"
#include "rest/rest_apis.h"
#include "template/strings/language_table.h"

namespace orvik::rest {
namespace {

// Longest GUI_Region value read for curlang.
constexpr std::size_t kRegionMax = 31;
// The client waits this long before reading the language again.
constexpr int kLanguageWait = 1;

// The names a client may choose, exactly as written.
constexpr std::array<std::string_view, 24> kAcceptedLanguages{
    "English",    "German",    "SimplifiedChinese", "Japanese", "Russian",  "Korean",
    "Polish",     "Spanish",   "French",            "Italian",  "Swedish",  "Danish",
    "Dutch",      "Greek",     "Norwegian",         "Czech",    "Slovenian", "Portuguese",
    "Hungarian",  "Romanian",  "Finnish",           "Slovak",   "Turkish",  "TraditionalChinese"};

json_object* text_value(std::string_view text) {
  return json_object_new_string_len(text.data(), static_cast<int>(text.size()));
}

// Exact, case-sensitive match against the list above: "english" or "English " is refused.
bool accepted(std::string_view name) {
  for (std::string_view a : kAcceptedLanguages)
    if (a == name) return true;
  return false;
}

}  // namespace

// curlang is the stored region. The list pairs each language table row's native name (text) with
// its English name (value).
int get_language_list(RspHeader& header, json_object* payload) {
  json_object_object_add(payload, "curlang", text_value(core::config_get_cut("GUI_Region", kRegionMax)));
  json_object* list = json_object_new_array();
  for (const template_::LanguageRow& row : template_::kLanguages) {
    json_object* item = json_object_new_object();
    json_object_object_add(item, "text", text_value(row.native_name));
    json_object_object_add(item, "value", text_value(row.english_name));
    json_object_array_add(list, item);
  }
  json_object_object_add(payload, "supportLangauges", list);
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

// Fails with status 1 and no wait when there is no request object, no "name" member, a name that
// is not a string, or a name not accepted. Only an accepted name is written to GUI_Region.
int put_language(RspHeader& header, json_object*, json_object* request) {
  json_object* name = nullptr;
  int status = kRspFailure;
  if (request && json_object_object_get_ex(request, "name", &name) &&
      json_object_is_type(name, json_type_string)) {
    // Built with the string's length, so a name with an embedded NUL keeps its full length and
    // cannot match a shorter accepted name.
    const std::string_view value(json_object_get_string(name),
                                 static_cast<std::size_t>(json_object_get_string_len(name)));
    if (accepted(value)) {
      core::config_set("GUI_Region", value);
      status = kRspSuccess;
    }
  }
  // The one-second wait reaches the client only on success.
  set_rsp_header(header, status, kLanguageWait);
  return status;
}

}  // namespace orvik::rest
