// The dispatcher's own error answers, byte for byte, in the page language.
#include <gtest/gtest.h>

#include <regex>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

// Checks the error pages the dispatcher writes itself, byte for byte. Each case sends a request,
// masks the changing Date header of the raw answer, and compares the result with a page built from
// a fixed header block plus a title and message looked up in the sandbox's English strings file.
// mask_date must run on the real answer because error_page always writes the literal "Date: *"
// line. Taking the texts from the strings file keeps the expected pages in step with that file. A
// second test sets the region to German and checks only that the German not_found string is the
// heading.
std::string mask_date(const std::string& raw) {
  return std::regex_replace(raw, std::regex("Date: [^\r]*\r\n"), "Date: *\r\n");
}

// The status line and the title share "code reason": for example, 404 and "Not Found" give
// "HTTP/1.0 404 Not Found" and a title of "404 Not Found". The Date line is already in its masked
// form.
std::string error_page(int code, const char* reason, const char* title, const char* message) {
  std::string status = std::to_string(code) + " " + reason;
  return "HTTP/1.0 " + status +
         "\r\nServer: uhttpd/1.0.0\r\nDate: *\r\nX-Frame-Options:SAMEORIGIN\r\n"
         "Content-Type: text/html; charset=\"UTF-8\"\r\nConnection: close\r\n\r\n"
         "<html><head><title>" + status +
         "</title><link rel= \"stylesheet\" href= \"/form.css\"><meta http-equiv=\"content-type\" "
         "content='text/html; charset=UTF-8'><style type=\"text/javascript\">classes.num.all."
         "fontFamily = Courier; classes.num.all.fontSize = 10pt;</style></head>\n<body><h1>" +
         title + "</h1>\n" + message + "\n</body></html>\n";
}

// Reads one string of the built-in English file, as a person would look it up.
std::string english(Sandbox& box, const std::string& key) {
  std::string file = box.read("/www/languages-en.js").value_or("");
  std::smatch m;
  // The key goes into the pattern unescaped and must start the file or follow a newline, so a key
  // that only ends another key does not match. A missing file or key gives an empty string, which
  // the test asserts against before it compares.
  std::regex line("(?:^|\n)" + key + "=\"([^\"]*)\"");
  return std::regex_search(file, m, line) ? m[1].str() : "";
}

TEST(ErrorPages, DispatcherAnswersAreByteExact) {
  Sandbox box;
  box.write("/www/a.css", "x");
  struct Case {
    Request request;
    int code;
    const char* reason;
    const char* title_key;
    const char* message_key;
  };
  // The last case's query names a page and carries an empty timestamp value, and 400 is expected
  // for it.
  const Case cases[] = {
      {{.script = "/www/nothing.bin"}, 404, "Not Found", "not_found", "bad_file"},
      {{.method = "HEAD", .script = "/www/a.css"}, 501, "Not Implemented", "not_implemented",
       "method_not_implemented"},
      {{.method = "POST", .script = "/www/a.css", .body = "x=1"}, 501, "Not Implemented",
       "not_implemented", "not_implemented"},
      {{.script = "/www/a.css", .query = "/a.htm%20timestamp="}, 400, "Bad Request", "error400",
       "bad_file"},
  };
  for (const auto& c : cases) {
    std::string title = english(box, c.title_key);
    std::string message = english(box, c.message_key);
    ASSERT_FALSE(title.empty()) << c.title_key;
    ASSERT_FALSE(message.empty()) << c.message_key;
    Response r = box.request(c.request);
    EXPECT_EQ(mask_date(r.raw), error_page(c.code, c.reason, title.c_str(), message.c_str()))
        << c.request.method << " " << c.request.script;
  }
}

TEST(ErrorPages, PageLanguageFollowsTheRegionSetting) {
  Sandbox box;
  box.set("GUI_Region", "German");
  Response r = box.request({.script = "/www/nothing.bin"});
  std::string file = box.read("/www/languages-gr.js").value_or("");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(file, m, std::regex("not_found\\s*=\\s*\"([^\"]*)\"")));
  EXPECT_NE(r.body.find("<h1>" + m[1].str() + "</h1>"), std::string::npos) << r.body;
}

}  // namespace
}  // namespace orvik::test
