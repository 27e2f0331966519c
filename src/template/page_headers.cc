/*
 * Writes page heads. Fixed strings hold the document type, the jQuery script head and the title
 * lines. write_file_lines turns each argument into a style-sheet link or a script tag, depending
 * on whether its name contains ".css" or ".js". http_header is http_header_no_doc preceded by the
 * document type. The setup-flow and folder-browser variants build their own "<html><head>" and
 * flush the stream afterwards. The remaining functions write fixed fragments, or a router name
 * line read from a file.
 */
#include "template/page_headers.h"

#include <string>
#include <string_view>

#include "core/text/status_files.h"
#include "template/strings/language.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kDocumentType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n";
constexpr std::string_view kJqueryHead =
    "<html><head><script language=javascript type=text/javascript src=/jquery-1.7.2.min.js></script>\n";
// Used by http_header_no_doc and usb_browser_header. The '/' makes a relative name root-based,
// e.g. style/form.css becomes /style/form.css. kStyleLine below uses the name exactly as given.
constexpr std::string_view kRootStyleLine = "<link rel=\"stylesheet\" href=\"/%s\">\n";
constexpr std::string_view kStyleLine = "<link rel=\"stylesheet\" href=\"%s\">\n";
constexpr std::string_view kScriptLine = "<script language=javascript type=text/javascript src=%s></script>\n";
// Filled with current_charset() and closes the head element. The folder-browser variant below
// differs only in its title text.
constexpr std::string_view kTitleLine =
    "<title>TARVONE Router ZT640 </title><meta http-equiv=content-type content='text/html; charset=%s'>\n"
    "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\"></head>\n";
constexpr std::string_view kBrowserTitleLine =
    "<title>TARVONE Router</title><meta http-equiv=content-type content='text/html; charset=%s'>\n"
    "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\"></head>\n";
// Only this file's first line is shown, after kRouterNamePrefix.
constexpr std::string_view kHardwareVersionFile = "/hardware_version";
constexpr std::string_view kRouterNamePrefix = "Skyrune(R) Q7T ";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// One line per argument naming a style sheet or a script; others are skipped.
void write_file_lines(std::FILE* out, TemplateArgs args, std::string_view style_line) {
  for (std::string_view name : args) {
    // ".css" is tested first, so a name holding both texts gets a style link. Any name merely
    // containing ".js", such as x.json, gets a script tag, and names holding neither, such as
    // notes.txt, write nothing.
    if (contains(name, ".css")) {
      write_format(out, style_line, {name});
    } else if (contains(name, ".js")) {
      write_format(out, kScriptLine, {name});
    }
  }
}

}  // namespace

// Order matters: the script head opens <html><head>, the links follow, and the title line closes
// the head.
void http_header_no_doc(std::FILE* out, TemplateArgs args) {
  write_text(out, kJqueryHead);
  write_file_lines(out, args, kRootStyleLine);
  write_format(out, kTitleLine, {current_charset()});
}

void http_header(std::FILE* out, TemplateArgs args) {
  write_text(out, kDocumentType);
  http_header_no_doc(out, args);
}

// No document type and no jQuery line. Style sheets are linked without an added '/', and the
// stream is flushed once the head is complete.
void ca_http_header(std::FILE* out, TemplateArgs args) {
  write_text(out, "<html><head>");
  write_file_lines(out, args, kStyleLine);
  // TODO(setup flow): the setup flow's language scripts (hijack_language) go here.
  write_format(out, kTitleLine, {current_charset()});
  std::fflush(out);
}

// The folder browser's style sheet is always /dtree.css. Every argument becomes a script tag
// whatever its extension, e.g. "tree" gives src=tree.
void usb_browser_header(std::FILE* out, TemplateArgs args) {
  write_text(out, "<html><head>");
  write_format(out, kRootStyleLine, {"dtree.css"});
  for (std::string_view name : args) write_format(out, kScriptLine, {name});
  write_format(out, kBrowserTitleLine, {current_charset()});
  std::fflush(out);
}

// Fixed text: every line starts with a tab and ends with a newline, and the setup-flow test checks
// both.
void new_hijack_flow_head(std::FILE* out, TemplateArgs) {
  write_text(out,
             "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
             "\t<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
             "\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, user-scalable=no\">\n"
             "\t<meta name=\"title\" content=\"TARVONE\">\n"
             "\t<link rel=\"icon\" type=\"image/x-icon\" href=\"images/favicon.ico\">\n"
             "\t<link rel=\"shortcut icon\" type=\"image/x-icon\" href=\"images/favicon.ico\">\n"
             "\t<script type=\"text/javascript\" src=\"components/jquery-1.12.3.min.js\"></script>\n"
             "\t<script type=\"text/javascript\" src=\"components/materialize.min.js\"></script>\n"
             "\t<script type=\"text/javascript\" src=\"components/common.js\"></script>\n"
             "\t<link rel=\"stylesheet\" type=\"text/css\" href=\"css/styles.css\">\n"
             "\t<title>TARVONE Router ZT640 </title>\n"
             "\t<!--[if lt IE 9]>\n"
             "\t<style type=\"text/css\">body { min-width: 960px; } .container { width: 960px; }</style>\n"
             "\t<![endif]-->\n"
             "\t<!--[if IE 9]>\n"
             "\t<style type=\"text/css\">input, select { line-height: normal; }</style>\n"
             "\t<![endif]-->\n");
}

void hijack_logo_title(std::FILE* out, TemplateArgs) {
  write_text(out,
             "\t\t\t\t<span style=\"font-size:30px;color:#ea3f47; margin-right:8px;\">ZT640</span>\n"
             "\t\t\t\t<span style=\"font-size:30px;\">Gaming Router</span>\n");
}

// read_first_line drops everything after the first line, so a two-line file shows only its first
// line after the prefix.
void cd_less_top_hardware_version(std::FILE* out, TemplateArgs) {
  write_format(out, "<div class=\"router_name_div\">%s%s</div>\n",
               {kRouterNamePrefix, core::read_first_line(kHardwareVersionFile)});
}

// Writes a JavaScript statement rather than markup; the value is always 1.
void cd_less_flag(std::FILE* out, TemplateArgs) { std::fprintf(out, "var cd_less_download=%d;\n", 1); }

// Unlike the other heads, its charset is fixed at UTF-8 instead of coming from current_charset(),
// and it writes no closing </head>.
void help_head(std::FILE* out, TemplateArgs) {
  write_text(out,
             "<html><head><link rel=\"stylesheet\" href=\"../style/help.css\">\n"
             "<title>TARVONE Router</title><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
             "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\">\n");
}

}  // namespace orvik::template_
