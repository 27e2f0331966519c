/*
 * Writes the HTML sent back after a form. show_result_page picks one of four answers: a waiting
 * page that polls for completion, a script redirect, the recovered-password page or a rendered
 * template. The progress, refresh and template pages are written by their own functions. Each
 * function writes nothing when no page is named and flushes the stream when done. Every value
 * placed into markup or a script literal goes through attr or js first.
 */
#include "apply/result_pages.h"

#include <string>

#include "auth/recovery_pages.h"
#include "core/config.h"
#include "core/output.h"
#include "core/text/escape.h"
#include "template/strings/language.h"
#include "template/template_processor.h"

namespace orvik::apply {
namespace {

// Template paths are cut to these lengths before the file is opened.
constexpr std::size_t kResultTemplatePathMax = 63;
// The longer limit is for the wizard's template pages.
constexpr std::size_t kWizardTemplatePathMax = 511;
// The progress page's bar moves in this many steps.
constexpr int kProgressSteps = 238;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

void put(std::FILE* out, std::string_view text) { core::write_text(out, text); }

// attr escapes text placed in HTML attributes, js escapes text placed inside a quoted script
// string.
std::string attr(std::string_view text) { return core::escape_html_text(text); }
std::string js(std::string_view text) { return core::escape_script_text(text); }

void refresh_line(std::FILE* out, std::string_view wait, std::string_view page) {
  put(out, "<meta http-equiv=\"Refresh\" content=\"" + attr(wait) + "; url=" + attr(page) + "\">\n");
}

void charset_line(std::FILE* out) {
  put(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
               attr(template_::current_charset()) + "\">\n");
}

constexpr std::string_view kPageHelpers =
    "function isCDLESS()\n{\n\treturn top.location.href.indexOf(\"BRS_index.htm\") != -1;\n}\n"
    "function isWIZARD()\n{\n\treturn top.location.href.indexOf(\"adv_index.htm\") != -1 && "
    "top.setup_wizard_flag == 1;\n}\n"
    "function getText(str1, str2)\n{\n\tif (typeof(str1) != \"undefined\" && (isCDLESS() || "
    "isWIZARD()))\n\t\treturn str1;\n\treturn str2;\n}\n";

constexpr std::string_view kWaitStyle =
    "<style>\n.wait_box{margin:80px auto;text-align:center;font-family:Arial,sans-serif;}\n"
    ".spinner{width:40px;height:40px;margin:20px auto;border:4px solid #ccc;"
    "border-top-color:#5a2d82;border-radius:50%;animation:spin 1s linear infinite;}\n"
    "@keyframes spin{to{transform:rotate(360deg);}}\n</style>\n";

void wait_body(std::FILE* out) {
  put(out, "</head>\n<body>\n<div class=\"wait_box\">\n<p>");
  put(out, template_::lookup_text("wizard_pls_wait"));
  put(out, "</p>\n<div class=\"spinner\"></div>\n</div>\n</body>\n</html>\n");
}

// The path is cut to `max` before the template is opened, so a longer name opens a shortened path.
void render(std::FILE* out, std::string path, std::size_t max) {
  if (path.size() > max) path.resize(max);
  template_::do_asp(path, out);
}

// The Refresh line moves on after `wait`, while the script asks finish.txt with the current
// timestamp as mark once a second. When the reply, with whitespace removed, is "1", the script
// goes to the next page, or waits 5 seconds first when the top page is RST_conn_status.htm and the
// WAN protocol is DHCP.
void waiting_page(std::FILE* out, std::string_view page, std::string_view wait) {
  put(out, "<html>\n<head>\n");
  refresh_line(out, wait, page);
  charset_line(out);
  put(out, "<link rel=\"stylesheet\" href=\"/style/formframe_wait.css\">\n");
  put(out, kWaitStyle);
  put(out, "<script>\nvar wan_dhcp=\"");
  put(out, core::config_match("wan_proto", "dhcp") ? "1" : "0");
  put(out, "\";\nvar finish_mark=\"" + js(core::config_get("timestamp")) + "\";\n");
  put(out, "var next_page=\"" + js(page) + "\";\n");
  put(out, kPageHelpers);
  put(out,
      "function go_next()\n{\n\tthis.location.href = next_page;\n}\n"
      "function check_finish()\n{\n"
      "\tvar xhr = new XMLHttpRequest();\n"
      "\txhr.onreadystatechange = function() {\n"
      "\t\tif (xhr.readyState != 4) return;\n"
      "\t\tif (xhr.status == 200 && xhr.responseText.replace(/\\s/g, \"\") == \"1\") {\n"
      "\t\t\tif (top.location.href.indexOf(\"RST_conn_status.htm\") != -1 && wan_dhcp == \"1\")\n"
      "\t\t\t\tsetTimeout(go_next, 5000);\n"
      "\t\t\telse\n\t\t\t\tgo_next();\n"
      "\t\t} else {\n\t\t\tsetTimeout(check_finish, 1000);\n\t\t}\n\t};\n"
      "\txhr.open(\"GET\", \"finish.txt?mark=\" + finish_mark, true);\n"
      "\txhr.send(null);\n}\n"
      "check_finish();\n</script>\n");
  wait_body(out);
}

}  // namespace

void show_result_page(std::FILE* out, PageName page, std::string_view wait) {
  if (!page) return;
  // Any wait other than "0" gives the waiting page, whatever the page name.
  if (wait != "0") {
    waiting_page(out, *page, wait);
  } else if (contains(*page, "index.htm") || contains(*page, "?") || contains(*page, "unauth.cgi")) {
    put(out, "<html><head><script>\nthis.location.href=\"" + js(*page) +
                 "\";\n</script></head><body></body></html>\n");
  } else if (contains(*page, "passwordrecovered.cgi")) {
    auth::write_recovered_page(*page, out);
  } else {
    std::string_view name = *page;
    if (name.starts_with('/')) name.remove_prefix(1);
    // One leading slash is removed so "/BAS_ether.htm" renders "/www/BAS_ether.htm"; the 63-byte
    // limit counts the "/www/" prefix too.
    render(out, "/www/" + std::string(name), kResultTemplatePathMax);
  }
  std::fflush(out);
}

void show_progress_page(std::FILE* out, PageName page, std::string_view wait) {
  if (!page) return;
  int seconds = 0;
  // Only the leading digits count; once the value passes 100000 no more digits are added, which
  // keeps the int in range. A wait of "20" gives 20 seconds, so step_ms is 20000 / 238 = 84; an
  // empty wait gives 0.
  for (char c : wait) {
    if (c < '0' || c > '9' || seconds > 100000) break;
    seconds = seconds * 10 + (c - '0');
  }
  put(out, "<html>\n<head>\n");
  charset_line(out);
  put(out, "<link rel=\"stylesheet\" href=\"/style/formframe_wait.css\">\n");
  put(out, kWaitStyle);
  put(out, "<script>\nvar next_page=\"" + js(*page) + "\";\nvar step_ms=" +
               std::to_string(seconds * 1000 / kProgressSteps) + ";\nvar steps=" +
               std::to_string(kProgressSteps) + ";\n");
  // The first timer makes step 1, and the 238th makes the move to the next page, so the whole run
  // takes about the wait.
  put(out,
      "var step=0;\nfunction progress()\n{\n\tif (++step >= steps) { this.location.href = "
      "next_page; return; }\n\tsetTimeout(progress, step_ms);\n}\nsetTimeout(progress, "
      "step_ms);\n</script>\n");
  wait_body(out);
  std::fflush(out);
}

void show_refresh_page(std::FILE* out, PageName page, PageName wait) {
  if (!page) return;
  put(out, "<html>\n<head>\n");
  // Without a wait the Refresh fires at once ("0").
  refresh_line(out, wait.value_or("0"), *page);
  charset_line(out);
  put(out, "<link rel=\"stylesheet\" href=\"style/hijack_style.css\">\n");
  put(out, "<link rel=\"stylesheet\" href=\"style/form.css\">\n");
  put(out, "<script>\n");
  put(out, kPageHelpers);
  // The heading shows top.wait_process on the setup pages, otherwise the language text
  // "wait_process".
  put(out, "</script>\n</head>\n<body>\n<h1><script>document.write(getText(top.wait_process, \"" +
               js(template_::lookup_text("wait_process")) + "\"));</script></h1>\n");
  put(out, "<img src=\"../image/wait30.gif\">\n</body>\n</html>\n");
  std::fflush(out);
}

void show_template_page(std::FILE* out, PageName page) {
  if (!page) return;
  // No slash is inserted after "/www", so the page is joined to it as sent; the path may be up to
  // 511 bytes.
  render(out, "/www" + std::string(*page), kWizardTemplatePathMax);
  std::fflush(out);
}

}  // namespace orvik::apply
