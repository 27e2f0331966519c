/*
 * Tests the pages a form submission is answered with by capturing what each writer prints to a
 * stream and searching the captured text for expected parts. The fixture from the template test
 * support stores values with set and loads language strings with use_strings before a page is
 * rendered. The cases cover a missing page name, the waiting page's polling script, escaping of
 * page names in the meta refresh and in script strings, and the refresh and progress pages.
 */
#include "apply/result_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"

namespace orvik::apply {
namespace {

using template_::testing::capture;

class ResultPagesTest : public template_::testing::TemplateTest {};

// With no page name, none of the four writers prints anything, whatever the wait.
TEST_F(ResultPagesTest, NoPageWritesNothing) {
  EXPECT_EQ(capture([](std::FILE* out) { show_result_page(out, std::nullopt, "5"); }), "");
  EXPECT_EQ(capture([](std::FILE* out) { show_progress_page(out, std::nullopt, "5"); }), "");
  EXPECT_EQ(capture([](std::FILE* out) { show_refresh_page(out, std::nullopt, "5"); }), "");
  EXPECT_EQ(capture([](std::FILE* out) { show_template_page(out, std::nullopt); }), "");
}

// The stored timestamp becomes the finish mark that the script polls through finish.txt, wan_proto
// "dhcp" shows up as wan_dhcp "1", and the wait of 60 becomes the refresh delay.
TEST_F(ResultPagesTest, WaitingPagePollsTheMarkerOfTheLastToken) {
  set("timestamp", "87654321");
  set("wan_proto", "dhcp");
  use_strings("wizard_pls_wait=\"Please wait...\";\n");
  const std::string page = capture([](std::FILE* out) { show_result_page(out, "/WLG_wireless.htm", "60"); });
  for (std::string_view part :
       {"<meta http-equiv=\"Refresh\" content=\"60; url=/WLG_wireless.htm\">\n", "var wan_dhcp=\"1\";",
        "var finish_mark=\"87654321\";", "\"finish.txt?mark=\" + finish_mark", "RST_conn_status.htm",
        "setTimeout(go_next, 5000)", "setTimeout(check_finish, 1000)", "function isCDLESS()",
        "function isWIZARD()", "function getText(str1, str2)", "Please wait...",
        "/style/formframe_wait.css"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(ResultPagesTest, PageNamesAreEscapedForTheirPlace) {
  // The same quote is written as an HTML entity in the meta refresh URL, and with an escaped slash
  // and quote inside the script string.
  const std::string waiting = capture([](std::FILE* out) { show_result_page(out, "/a\"b.htm", "5"); });
  EXPECT_NE(waiting.find("url=/a&#34;b.htm\">"), std::string::npos);
  EXPECT_NE(waiting.find("var next_page=\"\\/a\\\"b.htm\";"), std::string::npos);
  // A wait of "0" on an index page with a query writes only a script redirect, with no waiting
  // page.
  const std::string now = capture([](std::FILE* out) { show_result_page(out, "/index.htm?x=\"", "0"); });
  EXPECT_EQ(now, "<html><head><script>\nthis.location.href=\"\\/index.htm?x=\\\"\";\n</script></head><body></body></html>\n");
}

TEST_F(ResultPagesTest, RefreshAndProgressPages) {
  use_strings("wait_process=\"Processing\";\n");
  // With no wait, the refresh page sends the browser on at once (delay 0).
  const std::string refresh = capture([](std::FILE* out) { show_refresh_page(out, "/BRS_hdd_download_href.htm", std::nullopt); });
  EXPECT_NE(refresh.find("content=\"0; url=/BRS_hdd_download_href.htm\""), std::string::npos);
  EXPECT_NE(refresh.find("getText(top.wait_process, \"Processing\")"), std::string::npos);
  EXPECT_NE(refresh.find("../image/wait30.gif"), std::string::npos);
  // The wait of 238 becomes the count of one-second steps on the progress page.
  const std::string progress = capture([](std::FILE* out) { show_progress_page(out, "/edit_device_name.htm", "238"); });
  EXPECT_NE(progress.find("var step_ms=1000;"), std::string::npos);
  EXPECT_NE(progress.find("var steps=238;"), std::string::npos);
}

}  // namespace
}  // namespace orvik::apply
