/*
 * Writes the two recovery pages as HTML straight to the output stream, with every language string
 * escaped for where it lands, either HTML text or a double-quoted script string. The start page
 * reads the one-shot `enter_sn_again` and `last_error_sn` values, clears them once the page is
 * flushed, then may end the caller's session and forgets the device. The result page asks
 * recovery_owner whose recovery this is, and fills in encoded credentials only for the bound
 * client once both match flags are "1". Afterwards it resets the flags and the key, ends the
 * recovery and commits, unless the recovery is another client's, and always logs the session out.
 */
#include "auth/recovery_pages.h"

#include <ctime>
#include <string>

#include "auth/device_list.h"
#include "auth/recovered_encoding.h"
#include "auth/recovery_state.h"
#include "auth/session.h"
#include "core/config.h"
#include "core/output.h"
#include "core/request_context.h"
#include "core/text/escape.h"
#include "platform/clock.h"
#include "template/strings/language.h"

namespace orvik::auth {
namespace {

// Weekday name, abbreviated month, day, year and the time as hours:minutes:seconds, stored as
// `password_recovered_timestamp`.
constexpr std::string_view kRecoveredTimeFormat = "%A, %b %d, %Y %T";

void put(std::FILE* out, std::string_view text) { core::write_text(out, text); }

// A language string as HTML text, and inside a double-quoted script string.
std::string html_text(std::string_view key) { return core::escape_html_text(template_::lookup_text(key)); }
std::string script_text(std::string_view key) { return core::escape_script_text(template_::lookup_text(key)); }

// Leaves the head open: each caller writes its own script and then closes the head itself. The
// charset comes from the current language and is escaped like any other text.
void page_head(std::FILE* out, std::string_view title) {
  put(out, "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=");
  put(out, core::escape_html_text(template_::current_charset()));
  put(out, "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  put(out, title);
  put(out, "</title>\n<link rel=\"stylesheet\" href=\"/style/form.css\">\n");
}

// If localtime_r fails the buffer stays empty, so an empty timestamp is stored.
std::string recovered_time() {
  std::time_t now = platform::now();
  std::tm local{};
  char text[64] = "";
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, kRecoveredTimeFormat.data(), &local);
  return text;
}

// The encoded name and password and their key; all empty unless the page
// may show them.
struct Recovered {
  std::string name;
  std::string password;
  // Stored as `random_number` for the rest of the request, and handed to the page's script as
  // `numbers` next to the two encoded values.
  std::string key;
};

Recovered recover_credentials() {
  Recovered r;
  r.key = make_recovery_key();
  // An empty key means nothing is encoded and no timestamp is recorded, so the page carries only
  // empty strings.
  if (r.key.empty()) return r;
  core::config_set("random_number", r.key);
  r.name = encode_recovered_text(core::config_get("http_username"), r.key);
  r.password = encode_recovered_text(core::config_get("http_passwd"), r.key);
  core::config_set("password_recovered_timestamp", recovered_time());
  return r;
}

}  // namespace

void write_recovery_start_page(std::string_view, std::FILE* out) {
  const core::RequestContext& ctx = core::request();
  // The flag decides between two views: an alert with the field keeping the rejected number, or a
  // field the script empties.
  const bool sn_again = core::config_match("enter_sn_again", "1");
  // The rejected number goes into the page only for the one view that
  // alerts about it, and is not kept after that.
  const std::string last_sn = sn_again ? std::string(core::config_get("last_error_sn")) : std::string();

  page_head(out, " 401 Authorization");
  put(out, "<script type=\"text/javascript\">\nvar enable_recovery=\"");
  put(out, core::escape_script_text(core::config_get("enable_password_recovery")));
  put(out, "\";\nvar enter_sn_again=\"");
  put(out, sn_again ? "1" : "0");
  put(out, "\";\nfunction loadvalue()\n{\n\tif (enable_recovery != \"1\")\n\t\treturn;\n"
           "\tdocument.getElementById(\"recovery\").style.display = \"\";\n"
           "\tdocument.getElementById(\"tip\").textContent = \"");
  put(out, script_text("router_password_recovery"));
  put(out, "\";\n\tif (enter_sn_again == \"1\")\n\t\talert(\"");
  put(out, script_text("sn_not_match"));
  put(out, "\");\n\telse\n\t\tdocument.forms[0].serial_num.value = \"\";\n}\n</script>\n</head>\n");
  put(out, "<body class=\"notice-page\" onload=\"loadvalue();\">\n<div class=\"notice notice-card\">\n");
  put(out, "<h1 id=\"tip\">" + html_text("unauthorized") + "</h1>\n");
  put(out, "<p>" + html_text("no_permission") + "</p>\n");
  put(out, "<div id=\"recovery\" style=\"display:none\">\n"
           "<form method=\"post\" action=\"/recover.cgi?/unauth.cgi\">\n"
           "<input type=\"hidden\" name=\"submit_flag\" value=\"match_sn\">\n");
  put(out, "<p>" + html_text("recover_info1") + "</p>\n");
  put(out, "<p><label for=\"serial_num\">" + html_text("enter_sn") +
               "</label> <input type=\"text\" id=\"serial_num\" name=\"serial_num\" size=\"13\" "
               "maxlength=\"13\" autocomplete=\"off\" value=\"" +
               core::escape_html_text(last_sn) + "\"></p>\n");
  put(out, "<p class=\"hint\">" + html_text("find_sn") + "</p>\n");
  put(out, "<div class=\"notice-actions\">\n<input type=\"reset\" value=\"" + html_text("cancel_mark") +
               "\" onclick=\"location.href='unauth.cgi';\">\n<input type=\"submit\" "
               "class=\"button-primary\" value=\"" +
               html_text("continue_mark") + "\">\n</div>\n</form>\n</div>\n");
  put(out, "</div>\n</body></html>\n");
  std::fflush(out);

  // The one-shot values are cleared only after the page has been flushed, and committed only when
  // there was something to clear, so a plain view writes nothing. After a wrong "ABC", the first
  // view alerts and shows "ABC", and a reload shows neither.
  if (sn_again || !core::config_get("last_error_sn").empty()) {
    core::config_set("enter_sn_again", "0");
    core::config_set("last_error_sn", "");
    core::config_commit();
  }
  // logout_session clears the recorded administrator holder whoever it is, so it runs only when no
  // other live holder is reported. The check itself logs out a holder that has gone idle.
  if (!other_session_active(ctx.client_address, std::nullopt)) logout_session();
  forget_device();
}

void write_recovered_page(std::string_view, std::FILE* out) {
  const RecoveryOwner owner = recovery_owner();
  // Match flags are global, so they count only when the matched serial number is bound to this
  // client; another client sees both as "0" and its script sends it back to unauth.cgi.
  const bool serial_matched = owner == RecoveryOwner::caller && core::config_match("serial_num_match", "1");
  const bool answers_matched = serial_matched && core::config_match("security_answer_match", "1");
  // The key and the timestamp are made only when both steps matched, not on every view.
  const Recovered recovered = answers_matched ? recover_credentials() : Recovered{};

  page_head(out, "Router Password Recovery");
  put(out, "<script type=\"text/javascript\" src=\"/password_recover.js\"></script>\n");
  // When nothing matched these are empty, and loadvalue redirects before display_account_info
  // runs.
  put(out, "<script type=\"text/javascript\">\nvar str1=\"" + recovered.name + "\";\nvar str2=\"" +
               recovered.password + "\";\nvar numbers=\"" + recovered.key + "\";\n");
  put(out, "var serial_num_match=\"");
  put(out, serial_matched ? "1" : "0");
  put(out, "\";\nvar security_answer_match=\"");
  put(out, answers_matched ? "1" : "0");
  put(out, "\";\nfunction loadvalue()\n{\n"
           "\tif (serial_num_match != \"1\") {\n\t\tthis.location.href = \"unauth.cgi\";\n\t\treturn;\n\t}\n"
           "\tif (security_answer_match != \"1\") {\n\t\tthis.location.href = \"securityquestions.cgi\";\n"
           "\t\treturn;\n\t}\n\tdisplay_account_info();\n}\n</script>\n</head>\n");
  put(out, "<body class=\"notice-page\" onload=\"loadvalue();\">\n<div class=\"notice notice-card\">\n"
           "<table class=\"box\">\n");
  put(out, "<tr><td colspan=\"2\" class=\"value\"><h1>" + html_text("router_password_recovery") +
               "</h1></td></tr>\n");
  put(out, "<tr><td colspan=\"2\" class=\"value\">" + html_text("recovered_succes") + "</td></tr>\n");
  put(out, "<tr><td>" + html_text("router_admin_username") +
               ": </td><td class=\"value mono\" id=\"username\"></td></tr>\n");
  put(out, "<tr><td>" + html_text("router_admin_password") +
               ": </td><td class=\"value mono\" id=\"password\"></td></tr>\n");
  put(out, "<tr><td colspan=\"2\"><script type=\"text/javascript\">document.write(\"" +
               script_text("use_recovered_password_login") + "\");</script></td></tr>\n<tr><td></td></tr>\n");
  put(out, "</table>\n<div class=\"notice-actions\">\n<input type=\"button\" value=\"" + html_text("exit_mark") +
               "\" onclick=\"top.location.href='goodbye.html';\">\n<input type=\"button\" "
               "class=\"button-primary\" value=\"" +
               html_text("login_again") + "\" onclick=\"top.location.href='/';\">\n</div>\n</div>\n");
  put(out, "</body></html>\n");

  // A recovery under way for another client is left to it.
  if (owner != RecoveryOwner::other) {
    // Both flags go back to "0", so a reload or a second client cannot see the credentials without
    // going through both steps again.
    core::config_set("serial_num_match", "0");
    core::config_set("security_answer_match", "0");
    // The key is of no use once the page has it; it never reaches flash.
    core::config_unset("random_number");
    // Only the bound client removes the binding file; with no owner there is no recovery to end.
    if (owner == RecoveryOwner::caller) end_recovery();
    core::config_commit();
  }
  std::fflush(out);
  // Unlike the start page, this page ends the caller's session without checking for another
  // holder.
  logout_session();
}

}  // namespace orvik::auth
