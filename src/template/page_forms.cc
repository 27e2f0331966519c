/*
 * Writes the opening of settings-page forms. Each header variant is a FormHeader record of format
 * lines. write_form_header reads the arguments as the record's flags say, writes the body line,
 * issues a fresh token for the form key and puts it into the form's action, then writes the hidden
 * submit_flag. form_submit does the same for a page's further forms, with no body line.
 * save_timestamp and refresh_timestamp put one token value under several settings, so one token
 * serves several form keys.
 */
#include "template/page_forms.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "core/config.h"
#include "template/form_token.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

// save_timestamp copies at most this many characters.
constexpr std::size_t kSavedTokenMax = 31;

// write_format fills the "%s" markers in order: the form lines take the page, then the token; the
// flag lines take the form key.
constexpr std::string_view kApplyFlagLine = "<input type=hidden name=submit_flag value=\"%s\">\n";
constexpr std::string_view kFuncFlagLine = "<input type=\"hidden\" name=\"submit_flag\" value=\"%s\">\n";
constexpr std::string_view kFrameFormLine =
    "<form method=\"POST\" action=\"/apply.cgi?/%s timestamp=%s\" target=formframe>\n";
constexpr std::string_view kTopFormLine = "<form method=\"POST\" action=\"/apply.cgi?/%s timestamp=%s\">\n";
constexpr std::string_view kFuncFormLine = "<form method=\"post\" action=\"/func.cgi?/%s timestamp=%s\">\n";

// How one form header writes its three parts. The body line's "%s", when it
// has one, is the help name; the form line's are the page and the token.
struct FormHeader {
  bool takes_help;     // arguments are help, page, form key (else page, form key)
  bool all_required;   // a missing argument writes nothing
  std::string_view body_line;
  std::string_view body_line_without_help;  // used when the help name is empty, if given
  std::string_view form_line;
  std::string_view flag_line;
};

// For example, with internet, BAS_ether.htm, ether: this body line has no "%s", so the help name
// goes unused; the form posts to apply.cgi?/BAS_ether.htm with the new token; the flag value is
// ether.
constexpr FormHeader kBodyHeader{
    true, false, "<body onLoad=\"loadvalue(); please_wait(false);\" bgcolor=#ffffff>\n", {},
    kFrameFormLine, kApplyFlagLine};
constexpr FormHeader kBodyHeaderAlt{
    true, false,
    "<body onkeydown=\"KeyDown(event);\" onLoad=\"loadvalue(); please_wait(false);\" bgcolor=#ffffff>\n", {},
    kFrameFormLine, kApplyFlagLine};
constexpr FormHeader kNoloadHeader{
    true, false, "<body bgcolor=#ffffff onLoad=\"please_wait(false);\">\n", {}, kFrameFormLine,
    kApplyFlagLine};
// Written in upper-case tags. Its body line has a "%s", so the help argument appears inside
// loadhelp('...').
constexpr FormHeader kNoloadTargetHeader{
    true, false, "<BODY onLoad=\"loadhelp('%s');\" bgcolor=#ffffff>\n", {},
    "<FORM method=\"POST\" action=\"/apply.cgi?/%s timestamp=%s\" target=formframe>\n", kApplyFlagLine};
constexpr FormHeader kTopBodyHeader{
    false, false, "<body onLoad=\"loadvalue();\">\n", {}, kTopFormLine, kApplyFlagLine};
constexpr FormHeader kNohelpHeader{
    false, false, "<body onLoad=\"loadvalue();\" bgcolor=#ffffff>\n", {}, kTopFormLine, kApplyFlagLine};
// One format holds both the body and the form line.
constexpr FormHeader kNobodyHeader{
    false, false, "", {},
    "<body bgcolor=#ffffff>\n<form method=\"POST\" action=\"/apply.cgi?/%s timestamp=%s\">\n",
    kApplyFlagLine};
// The only record with a body line for an empty help name, and one of the two that write nothing
// at all when any of the three arguments is missing.
constexpr FormHeader kFuncHeader{
    true, true, "<body onLoad=\"loadhelp('%s'); please_wait(false);\" bgcolor=\"#ffffff\">\n",
    "<body bgcolor=\"#ffffff\">\n", kFuncFormLine, kFuncFlagLine};
constexpr FormHeader kFuncLodHeader{
    true, true,
    "<body onLoad=\"loadhelp('%s');loadvalue(); please_wait(false);\" bgcolor=\"#ffffff\">\n", {},
    kFuncFormLine, kFuncFlagLine};

// Shared by every header function. The record decides how many arguments are read and which
// formats are written, so a new variant needs only a new FormHeader constant.
void write_form_header(std::FILE* out, TemplateArgs args, const FormHeader& header) {
  const std::size_t wanted = header.takes_help ? 3 : 2;
  // Only all_required records check the count. The others fill missing arguments with empty texts
  // through arg_or_empty, so a header still gets written.
  if (header.all_required && args.size() < wanted) return;
  // With a help name, page and key move right by one. Help-taking records read args[1] and
  // args[2]; the others read args[0] and args[1].
  const std::size_t first = header.takes_help ? 1 : 0;
  std::string_view help = header.takes_help ? arg_or_empty(args, 0) : std::string_view();
  std::string_view page = arg_or_empty(args, first);
  std::string_view form_key = arg_or_empty(args, first + 1);

  // The plain body is chosen only when help is empty and the record has an alternative. For
  // example, func_header with "" as its help argument writes the body line with no loadhelp call.
  bool plain_body = help.empty() && !header.body_line_without_help.empty();
  write_format(out, plain_body ? header.body_line_without_help : header.body_line, {help});
  // The token must exist before the form line, because that line embeds it. It is issued even when
  // the form key is empty.
  std::string token = issue_form_timestamp(form_key);
  write_format(out, header.form_line, {page, token});
  write_format(out, header.flag_line, {form_key});
}

}  // namespace

void body_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kBodyHeader); }
void body_header_alt(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kBodyHeaderAlt); }
void noload_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kNoloadHeader); }
void noload_target_header(std::FILE* out, TemplateArgs args) {
  write_form_header(out, args, kNoloadTargetHeader);
}
void top_body_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kTopBodyHeader); }
void nohelp_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kNohelpHeader); }
void nobody_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kNobodyHeader); }
void func_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kFuncHeader); }
void funcLod_header(std::FILE* out, TemplateArgs args) { write_form_header(out, args, kFuncLodHeader); }

// args[0] names the script, so "func" gives /func.cgi and "apply" gives /apply.cgi. The argument
// count is never checked; absent arguments become empty texts.
void form_submit(std::FILE* out, TemplateArgs args) {
  const std::string_view form_key = arg_or_empty(args, 2);
  const std::string token = issue_form_timestamp(form_key);
  write_format(out, "<form method=\"post\" action=\"/%s.cgi?/%s timestamp=%s\">\n",
               {arg_or_empty(args, 0), arg_or_empty(args, 1), token});
  write_format(out, "<input type=\"hidden\" name=\"submit_flag\" value=\"%s\" />\n", {form_key});
}

// With only one key there is nothing to copy into. config_get_cut keeps at most kSavedTokenMax
// characters, so a 40-character value arrives as its first 31.
void save_timestamp(std::FILE*, TemplateArgs args) {
  if (args.empty()) return;
  std::string value = core::config_get_cut(args[0], kSavedTokenMax);
  for (std::string_view key : args.subspan(1)) core::config_set(key, value);
}

// The token is issued and stored for args[0] even when no further keys follow.
void refresh_timestamp(std::FILE*, TemplateArgs args) {
  std::string token = issue_form_timestamp(arg_or_empty(args, 0));
  // The size check keeps subspan(1) from being taken on an empty argument list.
  if (args.size() > 1)
    for (std::string_view key : args.subspan(1)) core::config_set(key, token);
}

}  // namespace orvik::template_
