// Template functions for the parts of a settings page: a titled table, a
// boxed section, the hidden help pane, and the link-rate note of the
// wireless page.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// title: a table with the title as its heading; a title "$name" shows the
// language string name.
void table_header(std::FILE* out, TemplateArgs args);
// class, title string name: opens a boxed section.
void box_head(std::FILE* out, TemplateArgs args);
// Closes the section box_head opened.
void box_end(std::FILE* out, TemplateArgs args);
// mode, page (page required): the hidden help pane showing
// "/help/<page>_help.html". Modes "1", "2" and any other differ only in
// layout details of the markup.
void help_box(std::FILE* out, TemplateArgs args);
// band: the language string "wir_wning" with the band's two link rates,
// "1733" and "347" for "an", else "800" and "800".
void string_warning(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
