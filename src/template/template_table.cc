#include "template/template_table.h"

#include <array>

#include "template/config_functions.h"
#include "template/language_functions.h"

namespace orvik::template_ {
namespace {

// Rows follow the order of kTemplateFunctionNames; functions of families
// that are not built yet are added here as they land.
constexpr std::array kTemplateFunctions = std::to_array<TemplateFunction>({
    // Configuration values, files, commit.
    {"cfg_get", cfg_get},
    {"cfg_list", cfg_list},
    {"cfg_set", cfg_set},
    {"cfg_master_set", cfg_master_set},
    {"cfg_sed", cfg_sed},
    {"cfg_sed_xss", cfg_sed_xss},
    {"cfg_get_ssid_html", cfg_get_ssid_html},
    {"cfg_sed_passphrase", cfg_sed_passphrase},
    {"cfg_get_ssid_value", cfg_get_ssid_value},
    {"cfg_get_inverse_value", cfg_get_inverse_value},
    {"cat_file", cat_file},
    {"echo_file", echo_file},
    {"cat_rm_file", cat_rm_file},
    {"access_file", access_file},
    {"echo_set", echo_set},
    {"commit", commit},
    {"cfg_get_length", cfg_get_length},
    {"password_convert", password_convert},
    {"get_wifi_pwd", get_wifi_pwd},
    {"is_finish", is_finish},
    // Language selection.
    {"lang_en", lang_en},
    {"lang_show", lang_show},
    {"lang_charset", lang_charset},
    {"lang_change_status", lang_change_status},
    {"lang_change_status_finish", lang_change_status_finish},
    {"top_default_select_language", top_default_select_language},
    {"get_browser_language", get_browser_language},
    {"region_name", region_name},
    {"language_list", language_list},
    // Read-only status values.
    {"get_language_version", get_language_version},
});

constexpr bool all_rows_have_handlers() {
  for (const TemplateFunction& row : kTemplateFunctions)
    if (row.handler == nullptr) return false;
  return true;
}

static_assert(follows_name_order(kTemplateFunctions),
              "every row names a known template function, once, in table order");
static_assert(all_rows_have_handlers());

}  // namespace

std::span<const TemplateFunction> template_functions() { return kTemplateFunctions; }

const TemplateFunction* find_template_function(std::string_view name) {
  for (const TemplateFunction& row : kTemplateFunctions)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace orvik::template_
