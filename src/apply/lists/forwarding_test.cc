/*
 * Drives the port-forwarding form handlers through ListTest's post helper, then checks the stored
 * "forwarding" list, the forfirewall setting and the request's result page. Single-row bodies come
 * from row_body, which starts from the nine fields of kUser and swaps at most one pair;
 * range-group bodies come from range_body, whose port fields are comma lists sent as %2C. A user
 * row submitted with serflag=1 is expected to be followed by a companion row like kCompanion,
 * which keeps the name and address and is added, renamed, dropped or deleted with it. Every looped
 * case reseeds the list first, so rows from earlier cases never carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

// Stored field order follows row_body: name, protocol, external start and end, internal start and
// end, server address, then two flags. The eighth field is 0 on a user row even when the form sent
// serflag=1; it is 1 only on companion rows.
constexpr const char* kUser = "web TCP 80 80 8080 8080 192.168.1.5 0 0";
// The companion expected directly after kUser when serflag=1: same name and address, its own fixed
// ports, both flags 1.
constexpr const char* kCompanion = "web TCP 1503 1503 1503 1503 192.168.1.5 1 1";
// An unrelated row that shows where new rows land and that untouched rows stay put.
constexpr const char* kOther = "ftp TCP 21 21 21 21 192.168.1.7 0 0";

// A single-row form body; `change` replaces one "name=value" pair.
std::string row_body(std::string_view flag, std::string_view serflag = "0",
                     std::pair<std::string, std::string> change = {}) {
  // The record the handler stores repeats this field order. With the default `change`, whose name
  // is empty, no field matches, so the body carries the values as listed.
  std::vector<std::pair<std::string, std::string>> fields{
      {"portname", "web"},     {"srvtype", "TCP"},         {"port_start", "80"},
      {"port_end", "80"},      {"hidden_port_int_start", "8080"},
      {"hidden_port_int_end", "8080"}, {"service_ip", "192.168.1.5"},
      {"serflag", std::string(serflag)}, {"hidden_port_range", "0"}};
  // submit_flag picks the handler; `flag` is spliced in undecoded.
  std::string body = "submit_flag=" + std::string(flag);
  for (auto& [name, value] : fields) {
    if (name == change.first) value = change.second;
    body += "&" + name + "=" + value;
  }
  return body;
}

class ForwardingTest : public testing::ListTest {};

// kOther is seeded first so the test proves the pair is appended at the end rather than written to
// row 1.
TEST_F(ForwardingTest, AddStoresTheRowAndItsCompanion) {
  seed("forwarding", {kOther});
  EXPECT_EQ(post(row_body("forwarding_add", "1")), 200);
  EXPECT_EQ(rows("forwarding"), (Rows{kOther, kUser, kCompanion}));
  EXPECT_EQ(setting("forfirewall"), "port_forward");
  // A conflict-free add names no result page; ConflictStoresTheRowAndSendsToThePortPage covers the
  // other case.
  EXPECT_FALSE(core::request().result_page.has_value());

  // The hidden form uses its own field names; %2F decodes to '/', and hidden_same_range lands in
  // the last field.
  EXPECT_EQ(post("submit_flag=forwarding_hidden_add&hidden_service_name=ssh&hidden_protocol=TCP%2FUDP"
                 "&hidden_external_portstart=22&hidden_external_portend=22"
                 "&hidden_internal_portstart=22&hidden_internal_portend=22"
                 "&service_ip=192.168.1.9&serflag=0&hidden_same_range=1"),
            200);
  // Appended after the three rows already stored. No companion follows, because serflag=0.
  EXPECT_EQ(rows("forwarding").back(), "ssh TCP/UDP 22 22 22 22 192.168.1.9 0 1");
}

TEST_F(ForwardingTest, BadRowsAreRefusedAndAbsentFieldsIgnored) {
  struct Case {
    const char* name;
    std::pair<std::string, std::string> change;
  };
  const Case cases[] = {
      {"name with a blank", {"portname", "my+web"}},
      {"name too long", {"portname", std::string(31, 'n')}},
      {"protocol", {"srvtype", "ICMP"}},
      {"port 0", {"port_start", "0"}},
      {"port 65536", {"hidden_port_int_end", "65536"}},
      {"start after end", {"port_start", "81"}},
      {"address", {"service_ip", "192.168.1.256"}},
      {"address with a blank", {"service_ip", "192.168.1.5+1"}},
      {"special flag", {"serflag", "2"}},
      {"range flag", {"hidden_port_range", "yes"}},
  };
  for (const Case& c : cases) {
    seed("forwarding", {kOther});
    // Cleared so the check below proves a refused add does not set forfirewall.
    core::config_unset("forfirewall");
    EXPECT_EQ(post(row_body("forwarding_add", "0", c.change)), 400) << c.name;
    EXPECT_EQ(rows("forwarding"), Rows{kOther}) << c.name;
    EXPECT_EQ(setting("forfirewall"), "") << c.name;
  }
  // A form without all nine fields is ignored silently.
  EXPECT_EQ(post("submit_flag=forwarding_add&portname=web&srvtype=TCP"), 200);
  EXPECT_EQ(rows("forwarding"), Rows{kOther});
}

TEST_F(ForwardingTest, EditKeepsTheCompanionInStep) {
  struct Case {
    const char* name;
    Rows before;
    const char* serflag;
    Rows after;
  };
  const char* renamed_user = "www TCP 80 80 8080 8080 192.168.1.5 0 0";
  const char* renamed_companion = "www TCP 1503 1503 1503 1503 192.168.1.5 1 1";
  // Row 1 is the user row. Setting serflag inserts a companion right after it, clearing it removes
  // the companion that followed, and keeping it renames that companion along with the user row.
  const Case cases[] = {
      {"flag set: companion inserted", {kUser, kOther}, "1", {renamed_user, renamed_companion, kOther}},
      {"flag cleared: companion dropped", {kUser, kCompanion, kOther}, "0", {renamed_user, kOther}},
      {"flag kept: companion renamed", {kUser, kCompanion, kOther}, "1",
       {renamed_user, renamed_companion, kOther}},
      {"no companion either way", {kUser, kOther}, "0", {renamed_user, kOther}},
  };
  for (const Case& c : cases) {
    seed("forwarding", c.before);
    // The edited row comes from portforward_editnum, the setting the editnum form stores, as the
    // next test checks.
    core::config_set("portforward_editnum", "1");
    EXPECT_EQ(post(row_body("forwarding_edit", c.serflag, {"portname", "www"})), 200) << c.name;
    EXPECT_EQ(rows("forwarding"), c.after) << c.name;
  }
}

TEST_F(ForwardingTest, EditAndDeleteOutsideTheListChangeNothing) {
  // Row 0, row 3 past the two-row list, an empty text and a non-digit all name no row.
  for (const char* index : {"0", "3", "", "x"}) {
    seed("forwarding", {kUser, kOther});
    core::config_set("portforward_editnum", index);
    // The edit's status is not checked here, only that the rows are unchanged.
    post(row_body("forwarding_edit", "0", {"portname", "www"}));
    EXPECT_EQ(rows("forwarding"), (Rows{kUser, kOther})) << index;
    // A delete naming no row still answers 200 and stores nothing.
    EXPECT_EQ(post(std::string("submit_flag=forwarding_del&select_del=") + index), 200) << index;
    EXPECT_EQ(rows("forwarding"), (Rows{kUser, kOther})) << index;
  }
  // Row 3 of a two-row list is refused with 400 and stored nowhere; row 2 is accepted and stored
  // as text.
  EXPECT_EQ(post("submit_flag=forwarding_editnum&select_edit=3"), 400);
  EXPECT_EQ(post("submit_flag=forwarding_editnum&select_edit=2"), 200);
  EXPECT_EQ(setting("portforward_editnum"), "2");
}

// Row 2 is the user row, so its companion in row 3 goes too, and the trailing kOther closes up to
// row 2.
TEST_F(ForwardingTest, DeleteTakesTheCompanionAlong) {
  seed("forwarding", {kOther, kUser, kCompanion, kOther});
  EXPECT_EQ(post("submit_flag=forwarding_del&select_del=2"), 200);
  EXPECT_EQ(rows("forwarding"), (Rows{kOther, kOther}));
  EXPECT_EQ(setting("forfirewall"), "port_forward");
}

// Each scan line reads protocol, port and host. Only another host using the external or internal
// port under the same protocol, compared without regard to case, sends the request to
// port_fail.htm. The row is stored either way.
TEST_F(ForwardingTest, ConflictStoresTheRowAndSendsToThePortPage) {
  struct Case {
    const char* scan;
    bool conflict;
  };
  const Case cases[] = {
      {"TCP 80 192.168.1.9\n", true},              // external port, other host
      {"tcp 8080 192.168.1.9\n", true},            // internal port, case ignored
      {"TCP 80 192.168.1.5\n", false},             // the server itself
      {"UDP 80 192.168.1.9\n", false},             // another protocol
      {"TCP 81 192.168.1.9\n", false},             // outside both ranges
  };
  for (const Case& c : cases) {
    // Rewritten before each post so every case sees only its own scan line.
    write("/proc/net/ip_conntrack_scan", c.scan);
    seed("forwarding", {});
    post(row_body("forwarding_add"));
    EXPECT_EQ(core::request().result_page.value_or(""), c.conflict ? "port_fail.htm" : "") << c.scan;
    EXPECT_EQ(rows("forwarding"), Rows{kUser}) << c.scan;
  }
}

// A range group body; the four port lists as given.
std::string range_body(std::string_view flag, std::string_view ext_start, std::string_view ext_end,
                       std::string_view int_start, std::string_view int_end,
                       std::string_view serflag = "0") {
  // Always UDP with hidden_port_range=1; the port lists go in exactly as passed, so the caller
  // encodes commas as %2C.
  return "submit_flag=" + std::string(flag) + "&portname=game&srvtype=UDP&port_start=" +
         std::string(ext_start) + "&port_end=" + std::string(ext_end) +
         "&hidden_port_int_start=" + std::string(int_start) +
         "&hidden_port_int_end=" + std::string(int_end) +
         "&service_ip=192.168.1.6&serflag=" + std::string(serflag) + "&hidden_port_range=1";
}

TEST_F(ForwardingTest, RangeGroupStoresOneRowPerEntry) {
  seed("forwarding", {kOther});
  // Entry i of each list forms row i: 100..110 to 100..110, then 200..200 to 300..300. serflag=1
  // adds one companion after the whole group, with TCP rather than the group's UDP.
  post(range_body("forwarding_add_range", "100%2C200", "110%2C200", "100%2C300", "110%2C300", "1"));
  EXPECT_EQ(rows("forwarding"), (Rows{kOther, "game UDP 100 110 100 110 192.168.1.6 0 1",
                                      "game UDP 200 200 300 300 192.168.1.6 0 1",
                                      "game TCP 1503 1503 1503 1503 192.168.1.6 1 1"}));
  EXPECT_EQ(setting("forfirewall"), "port_forward");
}

TEST_F(ForwardingTest, RangeGroupWithABadEntryStoresNothing) {
  const std::string long_list = std::string(254, '1') + "%2C1";  // 257 characters decoded
  struct Case {
    const char* name;
    std::string body;
  };
  // Every case is answered 200 yet stores nothing, unlike the single-row add, which answers 400.
  const Case cases[] = {
      {"65535", range_body("forwarding_add_range", "65535", "65535", "1", "1")},
      {"zero", range_body("forwarding_add_range", "0", "1", "1", "1")},
      {"non-digit", range_body("forwarding_add_range", "1%2Cx", "1%2C2", "1%2C2", "1%2C2")},
      {"empty entry", range_body("forwarding_add_range", "1%2C", "1%2C2", "1%2C2", "1%2C2")},
      {"lists differ in count", range_body("forwarding_add_range", "1%2C2", "1%2C2", "1", "1%2C2")},
      {"start after end", range_body("forwarding_add_range", "5", "4", "1", "1")},
      {"list too long", range_body("forwarding_add_range", long_list, "1", "1", "1")},
      {"empty lists", range_body("forwarding_add_range", "", "", "", "", "1")},
  };
  for (const Case& c : cases) {
    seed("forwarding", {kOther});
    EXPECT_EQ(post(c.body), 200) << c.name;
    EXPECT_EQ(rows("forwarding"), Rows{kOther}) << c.name;
  }
}

TEST_F(ForwardingTest, EditedRangeGroupMovesToTheEnd) {
  const char* a = "game UDP 100 110 100 110 192.168.1.6 0 1";
  const char* b = "game UDP 200 200 300 300 192.168.1.6 0 1";
  seed("forwarding", {a, b, kOther});
  // Start row 2 with count 3 would reach row 4 of a three-row list, so it is refused with 400.
  EXPECT_EQ(post("submit_flag=forwarding_editnum_range&select_edit=2&select_edit_num=3"), 400);
  EXPECT_EQ(post("submit_flag=forwarding_editnum_range&select_edit=1&select_edit_num=2"), 200);
  // Only the count is checked here, stored as forward_edit_num.
  EXPECT_EQ(setting("forward_edit_num"), "2");

  // A bad submission leaves the group where it was.
  post(range_body("forwarding_edit_range", "0", "1", "1", "1"));
  EXPECT_EQ(rows("forwarding"), (Rows{a, b, kOther}));

  // The two group rows are removed and the single replacement is appended after kOther, not kept
  // at row 1.
  post(range_body("forwarding_edit_range", "7", "7", "7", "7"));
  EXPECT_EQ(rows("forwarding"), (Rows{kOther, "game UDP 7 7 7 7 192.168.1.6 0 1"}));
}

TEST_F(ForwardingTest, RangeDeleteIgnoresCompanions) {
  seed("forwarding", {kOther, kUser, kCompanion, kOther});
  // Rows 2 to 5 exceed the four-row list: nothing is deleted, yet the answer is 200.
  EXPECT_EQ(post("submit_flag=forwarding_del_range&select_del=2&select_del_num=4"), 200);
  EXPECT_EQ(rows("forwarding"), (Rows{kOther, kUser, kCompanion, kOther}));
  // Rows 1 and 2 go, but the companion that followed kUser stays, unlike with forwarding_del.
  post("submit_flag=forwarding_del_range&select_del=1&select_del_num=2");
  EXPECT_EQ(rows("forwarding"), (Rows{kCompanion, kOther}));
}

}  // namespace
}  // namespace orvik::apply
