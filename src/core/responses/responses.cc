/*
 * Writes HTTP responses straight to the output stream: a common header block, HTML error and
 * redirect pages, and several fixed pages. send_headers writes the status line and headers and
 * ends them with a blank line. Most page writers call it before any body, take localized texts
 * from lookup_text and take the charset from current_charset, falling back to UTF-8 when it is
 * empty. Each page writer flushes the stream when done. send_no_shares_page writes its own fixed
 * header block instead.
 */
#include "core/responses/responses.h"

#include <array>
#include <chrono>
#include <ctime>
#include <string>

#include "core/config.h"
#include "core/output.h"
#include "core/request_context.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/strings/language.h"

namespace orvik::core {
namespace {

using template_::current_charset;
using template_::lookup_text;

// Cap on the Content-Language token taken from the accepted languages.
constexpr std::size_t kLanguageTokenMax = 127;
// Cap on the bytes read from the traffic warning file and on the built message; the message buffer
// has one more byte for the terminating NUL.
constexpr std::size_t kTrafficTextMax = 255;

void put(std::FILE* out, std::string_view text) { write_text(out, text); }

// Makes a NUL-terminated copy for %s, since a string_view need not end in NUL.
std::string z(std::string_view v) { return std::string(v); }

}  // namespace

// "%a, %d %b %Y %H:%M:%S GMT" in English, without strftime or gmtime: both
// load the time-zone files on every request and the header is always UTC.
std::string http_date(std::time_t t) {
  using namespace std::chrono;
  // Indexed by weekday::c_encoding, where Sunday is 0.
  static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const sys_seconds at{seconds{t}};
  // floor<days> rounds down, so for a time before the epoch the day is the previous one and the
  // time of day stays within 0..86399 seconds.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[64];
  // The month index is 1..12 minus 1. For example, t = 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
  std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                kDays[weekday{day}.c_encoding()], static_cast<unsigned>(date.day()),
                kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string_view content_language_token(std::string_view accepted) {
  std::size_t end = 0;
  // Takes the first language only: it stops at ',', at a space or control byte, or after 127
  // characters. ';' is not a stop, so "fr;q=0.9,en" yields "fr;q=0.9", while "fr-FR,fr" yields
  // "fr-FR".
  while (end < accepted.size() && end < kLanguageTokenMax && accepted[end] != ',' &&
         static_cast<unsigned char>(accepted[end]) > 32)
    ++end;
  std::string_view token = accepted.substr(0, end);
  // A wildcard first entry such as "*;q=0.5" is answered as "en".
  if (!token.empty() && token.front() == '*') return "en";
  // The result points into accepted and lives only as long as that string.
  return token;
}

void send_headers(std::FILE* out, int status, std::string_view reason,
                  std::optional<std::string_view> extra_headers,
                  std::optional<std::string_view> content_type) {
  // The status line always says HTTP/1.0.
  std::fprintf(out, "%s %d %s\r\n", "HTTP/1.0", status, z(reason).c_str());
  put(out, "Server: uhttpd/1.0.0\r\n");
  std::fprintf(out, "Date: %s\r\n", http_date(platform::now()).c_str());
  put(out, "X-Frame-Options:SAMEORIGIN\r\n");
  const std::string& accepted = request().accepted_language;
  // A Content-Language line is written only when accepted_language is non-empty.
  if (!accepted.empty()) {
    put(out, "Content-Language: ");
    put(out, content_language_token(accepted));
    put(out, "\r\n");
  }
  // extra_headers may hold several CRLF-separated lines but must not end in CRLF, because one is
  // added here.
  if (extra_headers) {
    put(out, *extra_headers);
    put(out, "\r\n");
  }
  // When content_type is nullopt, no Content-Type line is written, which suits headers that carry
  // their own.
  if (content_type) {
    std::string_view charset = current_charset();
    if (charset.empty()) charset = "UTF-8";
    std::fprintf(out, "Content-Type: %s; charset=\"%s\"\r\n", z(*content_type).c_str(),
                 z(charset).c_str());
  }
  // The empty line after Connection ends the header block; the body follows directly.
  put(out, "Connection: close\r\n\r\n");
}

void send_error_page(std::FILE* out, int status, std::string_view reason,
                     std::optional<std::string_view> title, std::string_view message) {
  send_headers(out, status, reason, std::nullopt, "text/html");
  std::string_view charset = current_charset();
  if (charset.empty()) charset = "UTF-8";
  // Without a title, the heading repeats the status: 404 and "Not Found" give "404 Not Found".
  std::string heading = title ? z(*title) : std::to_string(status) + " " + z(reason);
  std::fprintf(out,
               "<html><head><title>%d %s</title><link rel= \"stylesheet\" href= \"/form.css\">"
               "<meta http-equiv=\"content-type\" content='text/html; charset=%s'>"
               "<style type=\"text/javascript\">classes.num.all.fontFamily = Courier; "
               "classes.num.all.fontSize = 10pt;</style></head>\n<body><h1>%s</h1>\n",
               status, z(reason).c_str(), z(charset).c_str(), heading.c_str());
  // The message is inserted into the page as HTML, unchanged.
  put(out, message);
  put(out, "\n</body></html>\n");
  std::fflush(out);
}

void send_bad_request(std::FILE* out) {
  send_error_page(out, 400, "Bad Request", lookup_text("error400"), lookup_text("bad_file"));
}

void send_not_found(std::FILE* out) {
  send_error_page(out, 404, "Not Found", lookup_text("not_found"), lookup_text("bad_file"));
}

// Same status and title as send_not_implemented; only the body text differs, using the method
// message here.
void send_method_not_implemented(std::FILE* out) {
  send_error_page(out, 501, "Not Implemented", lookup_text("not_implemented"),
                  lookup_text("method_not_implemented"));
}

void send_not_implemented(std::FILE* out) {
  send_error_page(out, 501, "Not Implemented", lookup_text("not_implemented"),
                  lookup_text("not_implemented"));
}

void send_redirect_page(std::FILE* out, RedirectTarget target) {
  // kBodies is indexed by the value of target, so its order must follow RedirectTarget. By index,
  // the bodies send the browser to index.htm, multi_login.html, multi_guestlogin.html and
  // /unauth.cgi.
  static constexpr std::array<std::string_view, 4> kBodies{
      "<html><head>\n<script>\n\tlocation.href=\"index.htm\";\n</script>\n</head>\n"
      "<body bgcolor=\"#ffffff\">\n</body>\n</html>\n",
      "<html><head>\n<script>\ntop/* can not remove*/.location.href=\"multi_login.html\";\n"
      "</script>\n</head>\n<body bgcolor=\"#ffffff\">\n</body>\n</html>\n",
      "<HTML><HEAD>\n<script>\ntop/* can not remove */.location.href=\"multi_guestlogin.html\";\n"
      "</script>\n</HEAD>\n<BODY bgcolor=#ffffff>\n</body>\n</html>\n",
      "<html><head>\n<script>\n\ttop/* can not remove */.location.href='/unauth.cgi';\n"
      "</script>\n</head>\n<body bgcolor=\"#ffffff\">\n</body>\n</html>\n",
  };
  if (target == RedirectTarget::multi_login) {
    // The multiple-login page starts a new round of the login-change notice.
    std::string path = platform::host_path("/tmp/AUTH_login_change");
    // The marker file is truncated and receives one int zero in native byte order. If the path is
    // empty or the open fails, the page is still sent. The 'e' in the mode sets close-on-exec.
    if (std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "we")) {
      int zero = 0;
      std::fwrite(&zero, sizeof zero, 1, f);
      std::fclose(f);
    }
  }
  // The redirect runs as script in the browser, and the HTTP status stays 200.
  send_headers(out, 200, "OK", std::nullopt, "text/html");
  put(out, kBodies[static_cast<std::size_t>(target)]);
  std::fflush(out);
}

void send_logout_wait_page(std::FILE* out, std::string_view target, long delay_ms) {
  send_headers(out, 200, "OK", std::nullopt, "text/html");
  // delay_ms goes to setTimeout: the page shows the wait text and the wait image, then moves to
  // target after that many milliseconds.
  std::fprintf(out,
               "<HTML><HEAD>\n<script>\nsetTimeout(function(){\nlocation.href=\"%s\";\n}, %ld);"
               "</script>\n</HEAD>\n<BODY bgcolor=#ffffff>\n<div align='center'><br /><br /><b>%s"
               "</b><br /><br /></div>\n<div align='center'><img src='/image/wait30.gif' /></div>"
               "</body>\n</html>\n",
               z(target).c_str(), delay_ms, z(lookup_text("wizard_pls_wait")).c_str());
  std::fflush(out);
}

void send_no_shares_page(std::FILE* out) {
  std::string_view charset = current_charset();
  if (charset.empty()) charset = "UTF-8";
  // Writes a complete header block of its own: status 200 with a 404 title in the body, no Date or
  // Content-Language line, and its own cache headers.
  std::fprintf(out,
               "HTTP/1.0 200 OK\r\nServer: uhttpd/1.0.0\r\nContent-Type: text/html; "
               "charset=\"%s\"\r\nCache-Control: no-cache\r\nConnection: close\r\nPragma: "
               "no-cache\r\nExpires: 0\r\n\r\n<html><head><title>404 NOT Found</title></head>\n"
               "<body><h4> %s</h4>\n%s\n</body></html>\n",
               z(charset).c_str(), z(lookup_text("not_found")).c_str(),
               z(lookup_text("no_shares_available")).c_str());
  std::fflush(out);
}

namespace {

// The warning text built from the traffic meter's '+'-separated fields.
std::string traffic_warning_text() {
  std::string path = platform::host_path("/tmp/traffic_meter/traffic_meter_warning_message");
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "re");
  // When the file cannot be opened the text is empty, and the page is still sent with an empty
  // message.
  if (!f) {
    platform::console("fopen /tmp/traffic_meter/traffic_meter_warning_message is fail");
    return {};
  }
  std::string content;
  double last_report = platform::monotonic_seconds();
  int c;
  // At most 255 bytes are read. The timer only logs to the console when reading has run more than
  // five seconds since the last report; it never stops the read.
  while (content.size() < kTrafficTextMax && (c = std::fgetc(f)) != EOF) {
    content += static_cast<char>(c);
    if (platform::monotonic_seconds() - last_report > 5) {
      platform::console_printf("getc time> 5 seconds in %s %d\n", "read_traffic_warning", 1);
      last_report = platform::monotonic_seconds();
    }
  }
  std::fclose(f);

  std::array<std::string, 7> fields;
  std::size_t count = 0;
  std::size_t start = 0;
  // Splits on '+' into at most seven fields. Empty fields, as in "a++b", are skipped, so later
  // fields move up; anything after the seventh field is ignored.
  while (count < fields.size() && start <= content.size()) {
    std::size_t plus = content.find('+', start);
    std::size_t end = plus == std::string::npos ? content.size() : plus;
    if (end > start) fields[count++] = content.substr(start, end - start);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  // Reached when no field is non-empty, e.g. an empty file or "+++".
  if (count == 0) return "Sorry,not read any string!\n";
  auto looked_up = [&](std::size_t i) { return z(lookup_text(fields[i])); };
  char text[kTrafficTextMax + 1];
  // Fields 0, 2, 3 and 5 are looked up as text keys; fields 1, 4 and 6 go in unchanged. So
  // "a+10+b+c+20+d+X" gives lookup(a) 10 lookup(b) lookup(c) 20 lookup(d)X, a period and a
  // newline. snprintf cuts the result at 255 characters.
  std::snprintf(text, sizeof text, "%s %s %s %s %s %s%s.\n", looked_up(0).c_str(),
                fields[1].c_str(), looked_up(2).c_str(), looked_up(3).c_str(), fields[4].c_str(),
                looked_up(5).c_str(), fields[6].c_str());
  return text;
}

void red_bar(std::FILE* out) {
  // fprintf needs %% for a literal percent sign; lines without one go through put.
  std::fprintf(out, "<table width=100%% border=0 cellpadding=0 cellspacing=0 height=50>\n");
  std::fprintf(out, "<tr><td width=100%% bgcolor=#ff0000></td></tr>\n");
  put(out, "</table>\n");
}

}  // namespace

void send_traffic_warning_page(std::FILE* out) {
  std::string text = traffic_warning_text();
  send_headers(out, 200, "OK", std::nullopt, "text/html");
  put(out, "<html>\n<head>\n<META http-equiv=content-type content='text/html; charset=UTF-8'>\n"
           "</head>\n<body bgcolor=#000000>\n");
  red_bar(out);
  put(out, "<br><br><br><br><br><br><br><br>\n<center>\n<table>\n<tr ><td align=center colspan=2>\n");
  // The message goes into the page unchanged, inside the b element with id message.
  std::fprintf(out, "<font color=#ffffff size=5><b id=message>%s</b></font>\n", text.c_str());
  put(out, "</td></tr>\n</table>\n</center>\n<br><br><br><br><br><br><br><br><br><br>\n");
  red_bar(out);
  put(out, "<table>\n");
  std::fprintf(out,
               "<tr><td width=95%%></td><td align=right><font color=#ffffff size=5><b>TARVONE</b>"
               "</font></td></tr>\n");
  put(out, "</table>\n</body>\n</html>");
  std::fflush(out);
}

namespace {
constexpr std::string_view kXhtmlDoctype =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";
}

void send_conflict_page(std::FILE* out, ConflictForm form) {
  send_headers(out, 200, "OK", std::nullopt, "text/html");
  put(out, kXhtmlDoctype);
  put(out, "\n");
  // The framed form is a full page: a header frame, a content frame that loads
  // BRS_wanlan_conflict.html, and the LAN address in the script variable lanip. The other form is
  // a script that sends the browser to that page.
  if (form == ConflictForm::framed) {
    // The setting is copied into a std::string so that c_str gives a NUL-terminated text for %s.
    std::string lanip(config_get("lan_ipaddr"));
    put(out,
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
        "<title>TARVONE Router ZT640</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style/hijack_style.css\" />\n"
        "<script language=\"javascript\" type=\"text/javascript\" src=\"script/brs_hijack.js\">"
        "</script>\n");
    std::fprintf(out, "<script language=\"javascript\" type=\"text/javascript\">\nvar lanip = \"%s\";\n</script>\n",
                 lanip.c_str());
    put(out,
        "</head>\n<body>\n<div id=\"page_container\">\n<div id=\"header\">\n"
        "<iframe name=\"header_frame\" id=\"header_frame\" src=\"BRS_top.html\" "
        "allowtransparency=\"true\" scrolling=\"no\" frameborder=\"0\" height=\"112\" "
        "width=\"980\"></iframe>\n</div>\n<div id=\"wizard_body_container\">\n"
        "<iframe name=\"content_frame\" id=\"content_frame\" src=\"BRS_wanlan_conflict.html\" "
        "allowtransparency=\"true\" scrolling=\"no\" frameborder=\"0\"></iframe>\n</div>\n"
        "<div id=\"bottom_margin\"></div>\n</div>\n</body>\n</html>\n");
    // toppic is set after the page body is written: 1 after the framed page here, 0 after the
    // redirect page below.
    config_set("toppic", "1");
  } else {
    put(out,
        "<html>\n<head>\n<script language=\"javascript\" type=\"text/javascript\" >\n"
        "this.location.href = \"BRS_wanlan_conflict.html\";\n</script>\n</head>\n<body>\n"
        "</body>\n</html>\n");
    config_set("toppic", "0");
  }
  std::fflush(out);
}

}  // namespace orvik::core
