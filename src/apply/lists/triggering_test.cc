/*
 * Tests for the port-triggering list forms, run through the ListTest fixture: each case posts a
 * form body and then checks the stored "triggering" rows, the settings or the result page. The
 * cases cover four things. An add turns the source address type into a digit and enables the row.
 * A bad value is refused with 400 and stores nothing. An edit writes the enable mark that was
 * sent. An apply sets each row's mark from a comma list, and an add whose inbound range meets a
 * port already in use is reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/lists/list_test_support.h"

namespace orvik::apply {
namespace {

using Rows = std::vector<std::string>;

// The field tail shared by the add and edit bodies, so that both describe the same row.
constexpr const char* kRowFields =
    "&pt_name=chat&src_ip_type=Single+address&service_ip=192.168.1.4"
    "&pt_type=TCP&pt_port=6000&in_port_type=UDP&in_port_start=7000&in_port_end=7010";
const std::string kAddBody = std::string("submit_flag=triggering_add") + kRowFields;
const std::string kEditBody = std::string("submit_flag=triggering_edit") + kRowFields;

class TriggeringTest : public testing::ListTest {};

TEST_F(TriggeringTest, SourceTypeIsConvertedAndTheRowEnabled) {
  EXPECT_EQ(post(kAddBody), 200);
  EXPECT_EQ(post("submit_flag=triggering_add&pt_name=any&src_ip_type=Any&service_ip=any"
                 "&pt_type=TCP&pt_port=1&in_port_type=TCP%2FUDP&in_port_start=2&in_port_end=2"),
            200);
  // Row layout: name, source type (1 for "Single address", 0 for "Any"), service address, trigger
  // type and port, inbound type, start and end, enable mark. "TCP%2FUDP" is stored decoded as
  // "TCP/UDP".
  EXPECT_EQ(rows("triggering"), (Rows{"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 1",
                                      "any 0 any TCP 1 TCP/UDP 2 2 1"}));
}

TEST_F(TriggeringTest, BadValuesAreRefused) {
  // Each body breaks one rule: a space in the name ("my+chat"), a three-part address, port 0, and
  // an inbound start above its end.
  const std::string bodies[] = {
      "submit_flag=triggering_add&pt_name=my+chat&src_ip_type=Any&service_ip=any&pt_type=TCP"
      "&pt_port=1&in_port_type=TCP&in_port_start=2&in_port_end=2",
      "submit_flag=triggering_add&pt_name=chat&src_ip_type=Any&service_ip=10.0.0&pt_type=TCP"
      "&pt_port=1&in_port_type=TCP&in_port_start=2&in_port_end=2",
      "submit_flag=triggering_add&pt_name=chat&src_ip_type=Any&service_ip=any&pt_type=TCP"
      "&pt_port=0&in_port_type=TCP&in_port_start=2&in_port_end=2",
      "submit_flag=triggering_add&pt_name=chat&src_ip_type=Any&service_ip=any&pt_type=TCP"
      "&pt_port=1&in_port_type=TCP&in_port_start=3&in_port_end=2",
  };
  for (const std::string& body : bodies) {
    EXPECT_EQ(post(body), 400) << body;
    EXPECT_EQ(rows("triggering"), Rows{}) << body;
  }
}

TEST_F(TriggeringTest, EditRewritesWithTheSentEnableMark) {
  post(kAddBody);
  // The edit targets the row named by porttrigger_editnum, set here directly.
  core::config_set("porttrigger_editnum", "1");
  EXPECT_EQ(post(kEditBody + "&endis_trigger=0"), 200);
  EXPECT_EQ(rows("triggering"), Rows{"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 0"});
  // A mark of "on" is refused with 400.
  EXPECT_EQ(post(kEditBody + "&endis_trigger=on"), 400);
}

TEST_F(TriggeringTest, ApplySetsEachRowsEnableMark) {
  seed("triggering", {"a 0 any TCP 1 TCP 2 2 1", "b 0 any TCP 1 TCP 2 2 1", "c 0 any TCP 1 TCP 2 2 0"});
  // "0%2C1" decodes to "0,1", one mark per row in order; disable_trigger_on and fwpt_timeout land
  // in disable_port_trigger and porttrigger_timeout.
  EXPECT_EQ(post("submit_flag=triggering_apply&disable_trigger_on=0&fwpt_timeout=20"
                 "&endis_trigger_value=0%2C1"),
            200);
  // Two marks for three rows: the third keeps its own.
  EXPECT_EQ(rows("triggering"), (Rows{"a 0 any TCP 1 TCP 2 2 0", "b 0 any TCP 1 TCP 2 2 1",
                                      "c 0 any TCP 1 TCP 2 2 0"}));
  EXPECT_EQ(setting("disable_port_trigger"), "0");
  EXPECT_EQ(setting("porttrigger_timeout"), "20");

  // "1%2C+" decodes to "1, ", whose second mark is blank, so the whole apply is refused: neither
  // the rows nor the timeout change.
  EXPECT_EQ(post("submit_flag=triggering_apply&fwpt_timeout=30&endis_trigger_value=1%2C+"), 400);
  EXPECT_EQ(rows("triggering")[0], "a 0 any TCP 1 TCP 2 2 0");
  EXPECT_EQ(setting("porttrigger_timeout"), "20");
}

TEST_F(TriggeringTest, ConflictLooksAtTheInboundRange) {
  // The scan shows UDP port 7005, which lies inside the new row's inbound range 7000-7010, so the
  // add ends on port_fail.htm; the row is still stored.
  write("/proc/net/ip_conntrack_scan", "UDP 7005 192.168.1.8\n");
  post(kAddBody);
  EXPECT_EQ(core::request().result_page.value_or(""), "port_fail.htm");
  EXPECT_EQ(rows("triggering").size(), 1U);
}

}  // namespace
}  // namespace orvik::apply
