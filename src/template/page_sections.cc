/*
 * Writes the markup pieces of settings pages through write_format and write_text, so arguments and
 * language strings are spliced in by fill_format and never by printf. table_header and box_head
 * take their titles through lookup_text. help_box picks one of three help-pane markups by its mode
 * argument, then writes the pane, the close button, the frame and an iPad height script in that
 * order. box_head opens a div and a table that box_end closes, so pages call the two in pairs.
 */
#include "template/page_sections.h"

#include <string_view>

#include "template/strings/language.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

// The three markups of the help pane. They differ only in the quoting of the
// pane's id, a blank at the end of its style and the indentation of the
// frame lines; pages pick one by mode.
struct HelpPaneMarkup {
  // help_pane_markup compares this with the mode argument; the "" entry is the fallback.
  std::string_view mode;  // "" for any other mode
  std::string_view id_attribute;
  std::string_view style_end;
  std::string_view frame_indent;
};

// The fallback must stay the last entry, because help_pane_markup returns the last entry when no
// mode matches.
constexpr HelpPaneMarkup kHelpPaneMarkups[] = {
    {"1", "id=\"help\"", ";", "\t"},
    {"2", "id=help", "; ", "\t"},
    {"", "id=\"help\"", ";", "\t\t"},
};

constexpr std::string_view kCloseButton =
    "<div class=\"help_close\" onclick=\"close_help_button();\">"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M19 6.41 17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z\"/></svg></div>\n";
constexpr std::string_view kIpadScript =
    "<script type=\"text/javascript\">\n"
    "if (navigator.userAgent.indexOf(\"iPad\") != -1) document.getElementById(\"help\").style.height = "
    "\"140px\";\n"
    "</script>\n";

// Linear search; a mode of "" matches the last entry directly and gives the same result as the
// fallback.
const HelpPaneMarkup& help_pane_markup(std::string_view mode) {
  for (const HelpPaneMarkup& markup : kHelpPaneMarkups)
    if (markup.mode == mode) return markup;
  return kHelpPaneMarkups[std::size(kHelpPaneMarkups) - 1];
}

}  // namespace

void table_header(std::FILE* out, TemplateArgs args) {
  std::string_view title = arg_or_empty(args, 0);
  // Only a leading "$" selects a language string, looked up by the name after it, e.g.
  // "$wan_setup" shows the string wan_setup; a name with no string gives an empty heading.
  if (title.starts_with('$')) title = lookup_text(title.substr(1));
  // The "%%" is needed because fill_format writes it as a single "%".
  write_format(out, "<table width=\"100%%\" border=\"0\" cellpadding=\"0\" cellspacing=\"3\">\n", {});
  write_format(out, "<tr><td colSpan=\"2\"><h1>%s</h1></td></tr>\n", {title});
}

void box_head(std::FILE* out, TemplateArgs args) {
  write_format(out,
               "<div class=\"%s\">\n<div class=\"title\">&nbsp;<b>%s</b></div>\n"
               "<table class=\"box\" width=\"100%%\" border=\"0\" cellpadding=\"0\" cellspacing=\"3\">\n",
               {arg_or_empty(args, 0), lookup_text(arg_or_empty(args, 1))});
}

void box_end(std::FILE* out, TemplateArgs) {
  write_text(out, "<tr><td>&nbsp;</td><td>&nbsp;</td></tr>\n</table>\n</div>\n");
}

void help_box(std::FILE* out, TemplateArgs args) {
  // Without a page name there is no help file to show, so nothing at all is written.
  if (args.size() < 2) return;
  const HelpPaneMarkup& markup = help_pane_markup(args[0]);
  write_format(out, "<div %s style=\"display:none; -webkit-overflow-scrolling:touch; overflow:auto%s\">\n",
               {markup.id_attribute, markup.style_end});
  write_text(out, kCloseButton);
  write_format(out,
               "%s<iframe name=\"help_iframe\" id=\"helpframe\" src=\"/help/%s_help.html\" "
               "frameborder=\"0\" scrolling=\"auto\" width=\"100%%\" height=\"100%%\">\n%s</iframe>\n",
               {markup.frame_indent, args[1], markup.frame_indent});
  write_text(out, "</div>\n");
  write_text(out, kIpadScript);
}

void string_warning(std::FILE* out, TemplateArgs args) {
  const bool five_ghz = arg_or_empty(args, 0) == "an";
  // The language string is text from a file, never a printf format.
  write_format(out, lookup_text("wir_wning"), {five_ghz ? "1733" : "800", five_ghz ? "347" : "800"});
}

}  // namespace orvik::template_
