/*
 * Compares each head function's output with the full expected text: link and script lines chosen
 * by file extension, the document type prefix, the setup-flow and folder-browser variants, and the
 * fixed fragments. The hardware version line reads a file the test writes first. The long
 * setup-flow head is checked only for its key parts and for a leading tab on every line.
 */
#include "template/page_headers.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class PageHeadersTest : public testing::TemplateTest {};

// Expects the charset current_charset() gives under the fixture, UTF-8, in the shared title line.
constexpr const char* kTitle =
    "<title>TARVONE Router ZT640 </title><meta http-equiv=content-type content='text/html; charset=UTF-8'>\n"
    "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\"></head>\n";

TEST_F(PageHeadersTest, HeadsLinkStyleSheetsAndScriptsByName) {
  const std::string jquery =
      "<html><head><script language=javascript type=text/javascript src=/jquery-1.7.2.min.js></script>\n";
  const std::string files =
      "<link rel=\"stylesheet\" href=\"/style/form.css\">\n"
      "<script language=javascript type=text/javascript src=/components/common.js></script>\n";
  // notes.txt holds neither ".css" nor ".js", so it adds no line, and the relative style path
  // gains a leading '/'.
  EXPECT_EQ(call(http_header_no_doc, {"style/form.css", "/components/common.js", "notes.txt"}),
            jquery + files + kTitle);
  EXPECT_EQ(call(http_header, {"style/form.css", "/components/common.js"}),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
            "\"http://www.w3.org/TR/html4/loose.dtd\">\n" +
                jquery + files + kTitle);
  // With no arguments, nothing is written between the script head and the title.
  EXPECT_EQ(call(http_header), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                               "\"http://www.w3.org/TR/html4/loose.dtd\">\n" + jquery + kTitle);
  // The setup flow names its style sheets as they are linked.
  EXPECT_EQ(call(ca_http_header, {"/style/form.css", "/components/common.js"}),
            std::string("<html><head><link rel=\"stylesheet\" href=\"/style/form.css\">\n"
                        "<script language=javascript type=text/javascript src=/components/common.js></script>\n") +
                kTitle);
  // Every argument of the folder browser is a script.
  EXPECT_EQ(call(usb_browser_header, {"/components/common.js", "tree"}),
            "<html><head><link rel=\"stylesheet\" href=\"/dtree.css\">\n"
            "<script language=javascript type=text/javascript src=/components/common.js></script>\n"
            "<script language=javascript type=text/javascript src=tree></script>\n"
            "<title>TARVONE Router</title><meta http-equiv=content-type content='text/html; charset=UTF-8'>\n"
            "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\"></head>\n");
}

TEST_F(PageHeadersTest, FixedHeadsAndLines) {
  // The second line of the file must not reach the output.
  write("/hardware_version", "ZT640\nsecond line\n");
  EXPECT_EQ(call(cd_less_top_hardware_version), "<div class=\"router_name_div\">Skyrune(R) Q7T ZT640</div>\n");
  EXPECT_EQ(call(cd_less_flag), "var cd_less_download=1;\n");
  EXPECT_EQ(call(hijack_logo_title),
            "\t\t\t\t<span style=\"font-size:30px;color:#ea3f47; margin-right:8px;\">ZT640</span>\n"
            "\t\t\t\t<span style=\"font-size:30px;\">Gaming Router</span>\n");
  EXPECT_EQ(call(help_head),
            "<html><head><link rel=\"stylesheet\" href=\"../style/help.css\">\n"
            "<title>TARVONE Router</title><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">\n"
            "<meta content=\"MSHTML 6.00.2800.1141\" name=\"GENERATOR\">\n");

  std::string flow = call(new_hijack_flow_head);
  for (const char* part : {"components/jquery-1.12.3.min.js", "components/materialize.min.js",
                           "components/common.js", "css/styles.css", "images/favicon.ico", "IE=edge",
                           "\t<title>TARVONE Router ZT640 </title>\n"}) {
    EXPECT_NE(flow.find(part), std::string::npos) << part;
  }
  // The loop steps from line start to line start by jumping past each newline, and checks that
  // every line opens with a tab.
  std::size_t start = 0;
  while (start < flow.size()) {
    EXPECT_EQ(flow[start], '\t') << "every line starts with a tab: " << flow.substr(start, 40);
    start = flow.find('\n', start) + 1;
  }
}

}  // namespace
}  // namespace orvik::template_
