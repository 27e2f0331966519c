// Template functions that show configuration values with the escape their
// place in the page needs, read and write small state files, and (rarely)
// change a setting while the page renders. "Value" below is the stored value
// of the key given as the first argument.
#pragma once

#include <cstdio>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

// key: the value with '#', '(', ')', '"', '&', '<', '>' and '\'' preceded by a
// backslash; the backslash itself is not doubled.
void cfg_get(std::FILE* out, TemplateArgs args);
// prefix: the values of prefix1, prefix2, ... up to the first empty one,
// script-escaped, separated by blanks.
void cfg_list(std::FILE* out, TemplateArgs args);
// key, value: stores the value (no commit).
void cfg_set(std::FILE* out, TemplateArgs args);
// key, value: as cfg_set, only while `http_loginname` is "admin".
void cfg_master_set(std::FILE* out, TemplateArgs args);
// key: escape_script_text of the value.
void cfg_sed(std::FILE* out, TemplateArgs args);
// key: escape_html_text of the value.
void cfg_sed_xss(std::FILE* out, TemplateArgs args);
// key: the stored SSID decoded, HTML-escaped, blanks as "&nbsp;".
void cfg_get_ssid_html(std::FILE* out, TemplateArgs args);
// key: the stored passphrase decoded and HTML-escaped.
void cfg_sed_passphrase(std::FILE* out, TemplateArgs args);
// key: the stored SSID decoded and HTML-escaped.
void cfg_get_ssid_value(std::FILE* out, TemplateArgs args);
// key: "0" when the value is "1", otherwise "1".
void cfg_get_inverse_value(std::FILE* out, TemplateArgs args);
// path: the first line of the file.
void cat_file(std::FILE* out, TemplateArgs args);
// path: every line, script-escaped, separated by blanks.
void echo_file(std::FILE* out, TemplateArgs args);
// path: the first line of the file, then the file is removed.
void cat_rm_file(std::FILE* out, TemplateArgs args);
// path: "1" when the file exists, otherwise "0".
void access_file(std::FILE* out, TemplateArgs args);
// text, path: the file's content becomes the text.
void echo_set(std::FILE* out, TemplateArgs args);
// Commits the working settings.
void commit(std::FILE* out, TemplateArgs args);
// key: the length of the value in decimal.
void cfg_get_length(std::FILE* out, TemplateArgs args);
// key: one '*' per character of the value.
void password_convert(std::FILE* out, TemplateArgs args);
// band "2.4G" or "5G": the wireless passphrase of that band, as cfg_sed_passphrase.
void get_wifi_pwd(std::FILE* out, TemplateArgs args);
// The progress marker of the request's mark; a marker reading "1" is removed
// once shown.
void is_finish(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
