/*
 * Lists page names that must pass (including the empty name and a bare trailing '?') and names
 * that must fail, each failing name holding one character outside the allowed sets.
 */
#include "apply/request_checks.h"

#include <gtest/gtest.h>

namespace orvik::apply {
namespace {

TEST(RequestedPage, OnlyPlainNamesAndQueriesPass) {
  for (std::string_view ok : {"", "/BAS_ether.htm", "/adv_index.htm?x=1&y=a.b", "WLG_wireless.htm",
                              "/sub-dir/a_b.htm", "/index.htm?"})
    EXPECT_TRUE(is_acceptable_page_name(ok)) << ok;
  // '/' is a name character but not a query character, so "/a.htm?p=/etc" fails; '%' is refused
  // outright, so an encoded space fails too.
  for (std::string_view bad : {"/a.htm\"><script>", "/a b.htm", "/a.htm?x=<y>", "/a.htm?x=1?y",
                               "/a.htm?p=/etc", "/a'.htm", "/a.htm#x", "/a%20.htm", "/a.htm;id"})
    EXPECT_FALSE(is_acceptable_page_name(bad)) << bad;
}

}  // namespace
}  // namespace orvik::apply
