/*
 * Tests fill_format directly, and the section functions through the TemplateTest fixture, whose
 * call runs a template function with arguments and returns its output and whose use_strings loads
 * language strings from text. The help-pane test checks that the three markups share every part
 * and differ only in the three layout points.
 */
#include "template/page_sections.h"

#include <gtest/gtest.h>

#include <string>

#include "template/page_text.h"
#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class PageSectionsTest : public testing::TemplateTest {};

// A plain TEST: fill_format needs no fixture.
TEST(PageText, FormatsAreFilledByOurOwnCode) {
  struct Case {
    const char* format;
    const char* expected;  // filled with "A" and "B"
  };
  // Case by case: "%d" takes a value just like "%s"; a third conversion with only two values stays
  // as written; "%n", "%x" and "%p" are copied; "%%" becomes "%"; a lone "%" at the end is kept.
  const Case cases[] = {
      {"up to %s Mbps (%s Mbps)", "up to A Mbps (B Mbps)"},
      {"%d and %d", "A and B"},
      {"%s, %d, %s", "A, B, %s"},  // conversions beyond the values stay as they are
      {"%n%x%p %s", "%n%x%p A"},   // other conversions are plain text
      {"100%% of %s", "100% of A"},
      {"trailing %", "trailing %"},
      {"none", "none"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_format(c.format, {"A", "B"}), c.expected) << c.format;
  }
}

TEST_F(PageSectionsTest, StringWarningFillsTheBandRates) {
  use_strings("wir_wning=\"Rates up to %s Mbps (%s Mbps).\";\n");
  EXPECT_EQ(call(string_warning, {"an"}), "Rates up to 1733 Mbps (347 Mbps).");
  EXPECT_EQ(call(string_warning, {"bgn"}), "Rates up to 800 Mbps (800 Mbps).");
  // No band argument counts as a band other than "an", so both rates are 800.
  EXPECT_EQ(call(string_warning), "Rates up to 800 Mbps (800 Mbps).");
  // A translation with printf conversions of its own is shown, never run.
  use_strings("wir_wning=\"%n%s%s%s%x\";\n");
  // "%n" is copied, the three "%s" take 1733, then 347, then stay "%s" once the values run out,
  // and "%x" is copied.
  EXPECT_EQ(call(string_warning, {"an"}), "%n1733347%s%x");
}

TEST_F(PageSectionsTest, TablesAndBoxesTakeTheirTitlesFromTheStrings) {
  use_strings("wan_setup=\"WAN Setup\";\ninternet=\"Internet\";\n");
  const std::string table = "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"3\">\n";
  EXPECT_EQ(call(table_header, {"$wan_setup"}), table + "<tr><td colSpan=\"2\"><h1>WAN Setup</h1></td></tr>\n");
  EXPECT_EQ(call(table_header, {"Plain title"}), table + "<tr><td colSpan=\"2\"><h1>Plain title</h1></td></tr>\n");
  // A "$" name with no language string gives an empty heading, not the name itself.
  EXPECT_EQ(call(table_header, {"$missing"}), table + "<tr><td colSpan=\"2\"><h1></h1></td></tr>\n");
  // No argument behaves as an empty title.
  EXPECT_EQ(call(table_header), table + "<tr><td colSpan=\"2\"><h1></h1></td></tr>\n");

  EXPECT_EQ(call(box_head, {"panel", "internet"}),
            "<div class=\"panel\">\n<div class=\"title\">&nbsp;<b>Internet</b></div>\n"
            "<table class=\"box\" width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"3\">\n");
  EXPECT_EQ(call(box_end), "<tr><td>&nbsp;</td><td>&nbsp;</td></tr>\n</table>\n</div>\n");
}

TEST_F(PageSectionsTest, HelpPaneVariantsDifferOnlyInLayout) {
  // A mode without a page name writes nothing.
  EXPECT_EQ(call(help_box, {"1"}), "");
  EXPECT_EQ(call(help_box), "");

  std::string one = call(help_box, {"1", "internet"});
  std::string two = call(help_box, {"2", "internet"});
  // "x" matches no mode and takes the fallback markup.
  std::string other = call(help_box, {"x", "internet"});
  for (const std::string* pane : {&one, &two, &other}) {
    EXPECT_NE(pane->find("src=\"/help/internet_help.html\""), std::string::npos) << *pane;
    EXPECT_NE(pane->find("name=\"help_iframe\" id=\"helpframe\""), std::string::npos);
    EXPECT_NE(pane->find("onclick=\"close_help_button();\""), std::string::npos);
    EXPECT_NE(pane->find("width=\"24\" height=\"24\""), std::string::npos);
    EXPECT_NE(pane->find("\"iPad\""), std::string::npos);
    EXPECT_NE(pane->find("\"140px\""), std::string::npos);
  }
  EXPECT_NE(one.find("<div id=\"help\" style=\"display:none; -webkit-overflow-scrolling:touch; overflow:auto;\">"),
            std::string::npos);
  EXPECT_NE(two.find("<div id=help style=\"display:none; -webkit-overflow-scrolling:touch; overflow:auto; \">"),
            std::string::npos);
  EXPECT_NE(one.find("\n\t<iframe"), std::string::npos);
  // The fallback markup indents the iframe with two tabs instead of one.
  EXPECT_NE(other.find("\n\t\t<iframe"), std::string::npos);
  // Same markup once the three differences are taken out.
  auto plain = [](std::string s) {
    for (std::string_view from : {"id=help ", "; \">", "\t"}) {
      std::string to = from == "id=help " ? "id=\"help\" " : from == "; \">" ? ";\">" : "";
      // Replaces every occurrence, searching again from the start after each one; no replacement
      // contains its own search text, so the loop ends.
      for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    }
    return s;
  };
  EXPECT_EQ(plain(one), plain(two));
  EXPECT_EQ(plain(one), plain(other));
}

}  // namespace
}  // namespace orvik::template_
