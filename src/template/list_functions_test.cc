/*
 * Tests the list functions: the row and count format, each function's keys and variable names,
 * both escapes, and the stop at the first missing row.
 */
#include "template/list_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class ListFunctionsTest : public testing::TemplateTest {};

TEST_F(ListFunctionsTest, EachListWithItsArrayCountAndEscape) {
  set("forwarding1", "a\"b 'c' (d) <e> \\ # &");
  set("forwarding2", "plain");
  set("forwarding4", "after a gap");
  // Backslash escape for the script string; forwarding4 lies past the gap at forwarding3 and is
  // not shown.
  EXPECT_EQ(call(forward_items),
            "var forwardingArray1=\"a\\\"b 'c' \\(d\\) \\<e\\> \\\\ \\# \\&\";\n"
            "var forwardingArray2=\"plain\";\nvar forward_array_num=2;\n");
  // The short entity escape leaves '#' and '&' alone.
  EXPECT_EQ(call(forward_items_xss),
            "var forwardingArray1=\"a&#34;b &#39;c&#39; &#40;d&#41; &lt;e&gt; &#92; # &\";\n"
            "var forwardingArray2=\"plain\";\nvar forward_array_num=2;\n");

  set("static_router1", "r # &");
  // escape_html_text turns '#' and '&' into numeric entities, unlike the short escape.
  EXPECT_EQ(call(routes_items_xss), "var routerArray1=\"r &#35; &#38;\";\nvar array_num=1;\n");
  EXPECT_EQ(call(trigger_items), "var trigger_array_num=0;\n");

  struct Row {
    TemplateHandler fn;
    const char* key;
    const char* array;
    const char* count;
  };
  // One row for each remaining function: its first key and the array and count names it must
  // write.
  const Row table[] = {
      {trigger_items_xss, "triggering1", "triggeringArray", "trigger_array_num"},
      {blksvc_items, "block_services1", "block_servicesArray", "array_num"},
      {blksvc_items_xss, "block_services1", "block_servicesArray", "array_num"},
      {routes_items, "static_router1", "routerArray", "array_num"},
      {reservation_items, "reservation1", "resevArray", "array_num"},
      {reservation_items_xss, "reservation1", "resevArray", "array_num"},
      {wlacl_items, "wlacl1", "wlaclArray", "array_num"},
      {wlacl_items_xss, "wlacl1", "wlaclArray", "array_num"},
      {multipppoe_items, "mulpppoe_setting1", "mulpppoeArray", "array_num"},
      {wireless_schedule_items, "wireless_time_schedule1", "wireless_schedule_array",
       "wireless_schedule_num"},
      {wireless_schedule_items_a, "wireless_time_schedule_a1", "wireless_schedule_array_a",
       "wireless_schedule_num_a"},
  };
  for (const Row& r : table) {
    set(r.key, "x y");
    EXPECT_EQ(call(r.fn), std::string("var ") + r.array + "1=\"x y\";\nvar " + r.count + "=1;\n")
        << r.key;
  }
}

TEST_F(ListFunctionsTest, RadioSchedulesAreEscapedForHtml) {
  set("wireless_time_schedule_a1", "2-10-Daily");
  set("wireless_time_schedule_a2", "<b>\"");
  EXPECT_EQ(call(wireless_schedule_items_a),
            "var wireless_schedule_array_a1=\"2-10-Daily\";\n"
            "var wireless_schedule_array_a2=\"&lt;b&gt;&#34;\";\nvar wireless_schedule_num_a=2;\n");
  EXPECT_EQ(call(wireless_schedule_items), "var wireless_schedule_num=0;\n");
}

TEST_F(ListFunctionsTest, VlanRowZeroComesFirstEvenWhenEmpty) {
  set("vlan_tag_1", "1 iptv 10 3 5 0");
  // Row 0 is written as "", yet array_num counts only row 1.
  EXPECT_EQ(call(vlan_items_xss),
            "var vlanArray0=\"\";\nvar vlanArray1=\"1 iptv 10 3 5 0\";\nvar array_num=1;\n");
  set("vlan_tag_0", "1 <inet> 7 0 1 0");
  EXPECT_EQ(call(vlan_items_xss).substr(0, 36), "var vlanArray0=\"1 &lt;inet&gt; 7 0 1");
}

}  // namespace
}  // namespace orvik::template_
