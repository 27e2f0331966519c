// Template functions that write the head of a page: the document type, the
// shared scripts and style sheets a page names, the title and charset, and
// the fixed heads and titles of the setup flow and the help pages.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// file names: the head with the jQuery stub, a link for every name holding
// ".css" (written with a leading '/'), a script for every name holding ".js",
// the title and the page charset.
void http_header_no_doc(std::FILE* out, TemplateArgs args);
// file names: the HTML 4.01 Transitional document type, then as http_header_no_doc.
void http_header(std::FILE* out, TemplateArgs args);
// file names: the setup flow's head; style sheets linked as given (no '/' added).
void ca_http_header(std::FILE* out, TemplateArgs args);
// script names: the folder browser's head with the tree style sheet.
void usb_browser_header(std::FILE* out, TemplateArgs args);
// The fixed head of the setup flow pages.
void new_hijack_flow_head(std::FILE* out, TemplateArgs args);
// The model and product line shown in the setup flow's header.
void hijack_logo_title(std::FILE* out, TemplateArgs args);
// The router name line with the hardware version.
void cd_less_top_hardware_version(std::FILE* out, TemplateArgs args);
// "var cd_less_download=1;".
void cd_less_flag(std::FILE* out, TemplateArgs args);
// The head of a help pane page.
void help_head(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
