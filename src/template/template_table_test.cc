/*
 * Checks the table and its order check. The name list must hold unique names with fixed first and
 * last entries. Every row needs a non-null handler and a known name. The order check must reject
 * unknown, repeated and reversed names, and lookup must match only the exact name.
 */
#include "template/template_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace orvik::template_ {
namespace {

// A handler that writes nothing, so the hand-built rows below have non-null handlers.
void no_output(std::FILE*, TemplateArgs) {}

TEST(TemplateTable, NamesAreUniqueAndTheTableFollowsTheirOrder) {
  std::set<std::string_view> unique(kTemplateFunctionNames.begin(), kTemplateFunctionNames.end());
  EXPECT_EQ(unique.size(), kTemplateFunctionNames.size());
  EXPECT_EQ(kTemplateFunctionNames.front(), "cfg_get");
  EXPECT_EQ(kTemplateFunctionNames.back(), "itunes_open_flag");

  EXPECT_TRUE(follows_name_order(template_functions()));
  for (const TemplateFunction& row : template_functions()) {
    EXPECT_NE(row.handler, nullptr) << row.name;
    EXPECT_TRUE(std::find(kTemplateFunctionNames.begin(), kTemplateFunctionNames.end(), row.name) !=
                kTemplateFunctionNames.end())
        << row.name;
  }
}

// "cfg_Get" fails because matching is case-sensitive. The repeated row fails because after the
// first "cfg_get" the cursor has already moved past it.
TEST(TemplateTable, OrderCheckRejectsStrangersRepeatsAndDisorder) {
  const std::array<TemplateFunction, 2> in_order{{{"cfg_get", no_output}, {"itunes_open_flag", no_output}}};
  const std::array<TemplateFunction, 2> reversed{{{"cfg_list", no_output}, {"cfg_get", no_output}}};
  const std::array<TemplateFunction, 2> repeated{{{"cfg_get", no_output}, {"cfg_get", no_output}}};
  const std::array<TemplateFunction, 1> stranger{{{"cfg_Get", no_output}}};
  EXPECT_TRUE(follows_name_order(in_order));
  EXPECT_FALSE(follows_name_order(reversed));
  EXPECT_FALSE(follows_name_order(repeated));
  EXPECT_FALSE(follows_name_order(stranger));
}

TEST(TemplateTable, LookupIsExact) {
  const TemplateFunction* row = find_template_function("cfg_get");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name, "cfg_get");
  // Covers the empty name, a case change, leading and trailing spaces, a truncated name and an
  // extended one.
  for (std::string_view name : {"", "CFG_GET", "cfg_get ", " cfg_get", "cfg_ge", "cfg_gets", "no_such"}) {
    EXPECT_EQ(find_template_function(name), nullptr) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace orvik::template_
