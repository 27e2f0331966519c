// Form headers: the body start line of a settings page, its form posting to
// apply.cgi or func.cgi with the page to show afterwards and a fresh form
// token, and the hidden `submit_flag` naming the form. Also the functions
// that share one token among several form keys.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// help, page, form key: apply.cgi forms shown in the content frame.
void body_header(std::FILE* out, TemplateArgs args);
void body_header_alt(std::FILE* out, TemplateArgs args);  // body also handles KeyDown(event)
void noload_header(std::FILE* out, TemplateArgs args);    // no loadvalue()
void noload_target_header(std::FILE* out, TemplateArgs args);  // loads the help page instead
// page, form key: apply.cgi forms of top windows.
void top_body_header(std::FILE* out, TemplateArgs args);
void nohelp_header(std::FILE* out, TemplateArgs args);
void nobody_header(std::FILE* out, TemplateArgs args);
// help, page, form key, all required: func.cgi forms.
void func_header(std::FILE* out, TemplateArgs args);
void funcLod_header(std::FILE* out, TemplateArgs args);

// script ("apply" or "func"), page, form key: a further form of a page,
// with its own token; absent arguments are empty texts. Writes the form's
// start and its hidden submit_flag; the page closes the form.
void form_submit(std::FILE* out, TemplateArgs args);

// key, further keys: copies the first key's value (at most 31 characters)
// into each further key, so one form's token is valid for several flags.
void save_timestamp(std::FILE* out, TemplateArgs args);
// form key, further keys: issues a token for the form key and stores it
// under each further key too. Writes nothing.
void refresh_timestamp(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
