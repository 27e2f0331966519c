/*
 * Checks both numbered list writers against values set in the store of a test sandbox.
 */
#include "core/text/numbered_list.h"

#include "core/config.h"
#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

using NumberedList = testing::TextSandbox;

TEST_F(NumberedList, WritesRowsUntilTheFirstEmptyOne) {
  ASSERT_EQ(config_set("forwarding1", "web 80 \"a\" </x>"), 0);
  ASSERT_EQ(config_set("forwarding2", "a\\b (c) #1 & 'q'"), 0);
  // Row 3 is empty, so row 4 is never reached.
  ASSERT_EQ(config_set("forwarding4", "unreached"), 0);

  // Script form: '"' becomes \", '<' and '>' gain a backslash, '/' becomes \/, '\' is doubled and
  // '\'' is left as it is.
  EXPECT_EQ(numbered_list_script_vars("forwarding", "forwardingArray", "forward_num"),
            "var forwardingArray1=\"web 80 \\\"a\\\" \\<\\/x\\>\";\n"
            "var forwardingArray2=\"a\\\\b \\(c\\) \\#1 \\& 'q'\";\n"
            "var forward_num=2;\n");
  // HTML form of the same rows: '\'' becomes &#39; and '\' becomes &#92;, while '/' stays
  // unescaped.
  EXPECT_EQ(numbered_list_html_vars("forwarding", "forwardingArray", "forward_num"),
            "var forwardingArray1=\"web 80 &#34;a&#34; &lt;/x&gt;\";\n"
            "var forwardingArray2=\"a&#92;b &#40;c&#41; &#35;1 &#38; &#39;q&#39;\";\n"
            "var forward_num=2;\n");
}

// No static_router keys are set, so only the count line, with 0, is written.
TEST_F(NumberedList, EmptyListWritesOnlyTheCount) {
  EXPECT_EQ(numbered_list_script_vars("static_router", "StaticRoute", "array_num"),
            "var array_num=0;\n");
  EXPECT_EQ(numbered_list_html_vars("static_router", "StaticRoute", "array_num"),
            "var array_num=0;\n");
}

}  // namespace
}  // namespace orvik::core
