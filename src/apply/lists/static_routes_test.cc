/*
 * Checks that the static-route handlers refuse any failing field with 400 and leave the stored
 * rows untouched. route() builds a body from one fixed valid route; it can replace a single
 * field's value, or drop the field when the value is "(absent)". The first test stores the valid
 * route and then posts each bad variant in turn. The second test walks edit-number, edit, a
 * refused edit and delete over two seeded rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

std::string route(std::string_view flag, std::pair<std::string, std::string> change = {}) {
  std::vector<std::pair<std::string, std::string>> fields{
      {"route_name", "lab"},       {"route_pr", "0"},
      {"route_ac", "1"},           {"route_dest", "10.1.0.0"},
      {"SRouteSubnetMask", "255.255.0.0"}, {"SRouteGatewayAddr", "192.168.1.254"},
      {"route_metric", "2"},       {"count", "0"}};
  std::string body = "submit_flag=" + std::string(flag);
  for (auto& [name, value] : fields) {
    if (name == change.first) value = change.second;
    // "(absent)" leaves the field out of the body entirely.
    if (value != "(absent)") body += "&" + name + "=" + value;
  }
  return body;
}

constexpr const char* kStored = "lab 0 1 10.1.0.0 255.255.0.0 192.168.1.254 2 0";

class StaticRoutesTest : public testing::ListTest {};

TEST_F(StaticRoutesTest, EveryFieldIsCheckedAndAFailureIs400) {
  EXPECT_EQ(post(route("st_router_add")), 200);
  EXPECT_EQ(rows("static_router"), Rows{kStored});
  const std::pair<std::string, std::string> bad[] = {
      {"route_name", ""},          {"route_name", "my+lab"},     {"route_name", std::string(31, 'r')},
      {"route_pr", "2"},           {"route_ac", "(absent)"},     {"route_dest", "10.1.0"},
      {"SRouteSubnetMask", "255.0.255.0"}, {"SRouteGatewayAddr", "0.0.0.0"},
      {"route_metric", "1"},       {"route_metric", "16"},       {"count", "33"},
  };
  for (const auto& change : bad) {
    EXPECT_EQ(post(route("st_router_add", change)), 400) << change.first << "=" << change.second;
    EXPECT_EQ(rows("static_router"), Rows{kStored}) << change.first;
  }
}

TEST_F(StaticRoutesTest, EditAndDelete) {
  seed("static_router", {"a", "b"});
  EXPECT_EQ(post("submit_flag=st_router_editnum&select_edit=2"), 200);
  EXPECT_EQ(setting("router_eidtnum"), "2");
  EXPECT_EQ(post(route("st_router_edit")), 200);
  EXPECT_EQ(rows("static_router"), (Rows{"a", kStored}));
  // The refused edit leaves row 2 as stored; deleting row 1 then leaves exactly the earlier edit.
  EXPECT_EQ(post(route("st_router_edit", {"route_metric", "99"})), 400);
  EXPECT_EQ(post("submit_flag=st_router_del&select_del=1"), 200);
  EXPECT_EQ(rows("static_router"), Rows{kStored});
}

}  // namespace
}  // namespace orvik::apply
