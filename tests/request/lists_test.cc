// The numbered-list forms through the real binary: each family's add, edit
// and delete with the rows renumbered, companion rows, range groups, the
// port-conflict page, the VLAN rules, and the lists handed to a page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

using Rows = std::vector<std::string>;

class ListBox : public LoginBox {
 public:
  // Seeds the pages a submission can answer with: the status page named in each post's query and
  // the port-conflict page, whose bodies the tests compare verbatim. It also writes a language
  // file holding one wait string.
  ListBox() {
    write_code("/tmp/AUTH_no_need_auth", 1);
    write("/www/RST_status.htm", "STATUS PAGE");
    write("/www/port_fail.htm", "PORT IN USE");
    write("/www/languages-en.js", "wizard_pls_wait=\"Please wait\";\n");
  }
  // Waits for outstanding runner children before the box goes away. The result is ignored here, so
  // a child that never finishes only costs the ten-second wait.
  ~ListBox() { finish(); }

  // Posts one form with a freshly issued token of its own, so that each
  // submission's runner child marks its own progress file.
  Response post(std::string_view flag, std::string_view fields) {
    // The token is 10000000 plus the number of accepted posts so far: the first is 10000000 and
    // the third accepted one 10000002. A refused post adds no marker, so the next post reuses its
    // token.
    const std::string token = std::to_string(10000000 + markers_.size());
    set(flag, token);
    set("timestamp", token);
    // Every fields string must be empty or begin with '&', because it is appended straight after
    // submit_flag=flag.
    Response r = request({.method = "POST",
                          .script = "/www/apply.cgi",
                          .query = "/RST_status.htm%20timestamp=" + token,
                          .body = "submit_flag=" + std::string(flag) + std::string(fields),
                          .env = {{"REMOTE_ADDR", kClientA.address},
                                  {"HTTP_AUTHORIZATION", kAdmin},
                                  {"HTTP_USER_AGENT", kUserAgent}}});
    // Only an answer of 200 adds a marker for finish() to wait on.
    if (r.status == 200) markers_.push_back("/tmp/" + token);
    return r;
  }

  // Waits, for at most ten seconds, until every runner child started so far
  // has marked its submission finished. The rows themselves are stored
  // before the answer; the runner only restarts services and commits.
  bool finish() {
    // 2000 rounds of 5 ms each give the ten-second limit. A marker whose file does not exist yet
    // reads as "" and counts as unfinished.
    for (int i = 0; i < 2000; ++i) {
      bool done = true;
      // Every pass rechecks all markers, so one child that never writes "1" keeps the loop going
      // until the limit.
      for (const std::string& marker : markers_) done = done && read(marker).value_or("") == "1";
      if (done) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // A plain page fetch with the administrator's credentials from client A, used to render
  // templates rather than submit forms.
  Response page(const char* script) {
    return request({.script = script,
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", kAdmin},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // Reads the settings list+"1", list+"2", ... up to the first empty value. For "vlan_tag_" the
  // names are vlan_tag_1, vlan_tag_2. An empty list returns no rows after checking that row 2 is
  // empty too.
  Rows rows(std::string_view list) {
    Rows out;
    for (int n = 1;; ++n) {
      std::string value = setting(std::string(list) + std::to_string(n));
      if (value.empty()) {
        // Nothing may be left behind the end of a renumbered list.
        EXPECT_EQ(setting(std::string(list) + std::to_string(n + 1)), "") << list << " row " << n + 1;
        return out;
      }
      out.push_back(value);
    }
  }

 private:
  // Progress-file paths, one per accepted post, in posting order.
  std::vector<std::string> markers_;
};

// One submission: the flag, the fields appended after it, the expected HTTP status and the whole
// list expected after the answer.
struct Step {
  const char* flag;
  std::string fields;
  int status;
  Rows after;
};

// A scenario run in order on one fresh box; list is the setting prefix that rows() reads back.
struct Family {
  const char* name;
  const char* list;
  std::vector<Step> steps;
};

// Rows are the name, the protocol, four port numbers, the address and two trailing flags.
// kWebCompanion is the row stored right after kWeb whenever the web form is sent with serflag=1.
const char* const kWeb = "web TCP 80 80 8080 8080 192.168.1.5 0 0";
const char* const kWebCompanion = "web TCP 1503 1503 1503 1503 192.168.1.5 1 1";
const char* const kFtp = "ftp TCP 21 21 21 21 192.168.1.7 0 0";
// kSsh is the row the hidden-field add form produces for ssh; its protocol keeps the slash that
// the form sends encoded as %2F.
const char* const kSsh = "ssh TCP/UDP 22 22 22 22 192.168.1.9 0 1";

// Start and end port are the same. The internal ports become 8080 when the external port is 80 and
// otherwise repeat it, so ("ftp", "21", ...) yields internal 21..21, exactly as in kFtp.
std::string forwarding_fields(std::string_view name, std::string_view ports, std::string_view address,
                              std::string_view serflag, std::string_view range = "0") {
  const std::string p(ports);
  return "&portname=" + std::string(name) + "&srvtype=TCP&port_start=" + p + "&port_end=" + p +
         "&hidden_port_int_start=" + (p == "80" ? "8080" : p) +
         "&hidden_port_int_end=" + (p == "80" ? "8080" : p) + "&service_ip=" + std::string(address) +
         "&serflag=" + std::string(serflag) + "&hidden_port_range=" + std::string(range);
}

// Start and end may be comma lists, sent encoded as %2C. ("100%2C200", "110%2C200") stores two
// rows, 100..110 and 200..200, as the ranges family expects.
std::string range_fields(std::string_view start, std::string_view end, std::string_view serflag = "0") {
  return "&portname=game&srvtype=UDP&port_start=" + std::string(start) + "&port_end=" + std::string(end) +
         "&hidden_port_int_start=" + std::string(start) + "&hidden_port_int_end=" + std::string(end) +
         "&service_ip=192.168.1.6&serflag=" + std::string(serflag) + "&hidden_port_range=1";
}

const char* const kTriggerFields =
    "&pt_name=chat&src_ip_type=Single+address&service_ip=192.168.1.4&pt_type=TCP&pt_port=6000"
    "&in_port_type=UDP&in_port_start=7000&in_port_end=7010";

std::string blocked_fields(std::string_view type, std::string_view port) {
  const std::string p(port);
  return "&service_type=" + std::string(type) + "&hidden_protocol=TCP&hidden_portstart=" + p +
         "&hidden_portend=" + p + "&hidden_userdefined=0&iptype=single&iplist=192.168.1.3";
}

std::string reservation_fields(std::string_view last_octet, std::string_view name) {
  return "&reservation_ipaddr=192.168.1." + std::string(last_octet) + "&rsv_mac=02:aa:bb:cc:dd:" +
         std::string(last_octet) + "&dv_name=" + std::string(name);
}

std::string route_fields(std::string_view name, std::string_view metric) {
  return "&route_name=" + std::string(name) +
         "&route_pr=0&route_ac=1&route_dest=10.1.0.0&SRouteSubnetMask=255.255.0.0"
         "&SRouteGatewayAddr=192.168.1.254&route_metric=" + std::string(metric) + "&count=0";
}

// The trailing 0 comes from the form's count=0.
std::string route_row(std::string_view name, std::string_view metric) {
  return std::string(name) + " 0 1 10.1.0.0 255.255.0.0 192.168.1.254 " + std::string(metric) + " 0";
}

// The fields must stay in step with policy_row(); the first field of the row is the kind, sent as
// hidden_pppoe2_policy.
std::string policy_fields(std::string_view kind, std::string_view port) {
  return "&hidden_pppoe2_policy=" + std::string(kind) +
         "&hidden_userdefined=video&hidden_ip_start=192.168.1.30&hidden_ip_end=192.168.1.40"
         "&hidden_portstart=" + std::string(port) + "&hidden_portend=" + std::string(port) +
         "&hidden_protocol_value=TCP";
}

std::string policy_row(std::string_view kind, std::string_view port) {
  return std::string(kind) + " video 192.168.1.30 192.168.1.40 " + std::string(port) + " " +
         std::string(port) + " TCP";
}

// The families are built once as a function-local static and shared read-only by the test.
const std::vector<Family>& families() {
  // Each step's list is checked even after a refusal, so a 400 must leave the list exactly as
  // before. Some accepted steps also change nothing, such as deleting row 3 of a two-row list. An
  // editnum step only selects a row; the following edit rewrites that row, as wlacl_editnum 2
  // followed by wlacl_edit turns tablet into pad. Names holding a space are refused in forwarding
  // and VLAN forms.
  static const std::vector<Family> all{
      {"port forwarding",
       "forwarding",
       {
           {"forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "1"), 200, {kWeb, kWebCompanion}},
           {"forwarding_add", forwarding_fields("ftp", "21", "192.168.1.7", "0"), 200,
            {kWeb, kWebCompanion, kFtp}},
           {"forwarding_hidden_add",
            "&hidden_service_name=ssh&hidden_protocol=TCP%2FUDP&hidden_external_portstart=22"
            "&hidden_external_portend=22&hidden_internal_portstart=22&hidden_internal_portend=22"
            "&service_ip=192.168.1.9&serflag=0&hidden_same_range=1",
            200, {kWeb, kWebCompanion, kFtp, kSsh}},
           // The companion goes with its row when the flag is cleared ...
           {"forwarding_editnum", "&select_edit=1", 200, {kWeb, kWebCompanion, kFtp, kSsh}},
           {"forwarding_edit", forwarding_fields("web", "80", "192.168.1.5", "0"), 200, {kWeb, kFtp, kSsh}},
           // ... and comes back, pushing the later rows up, when it is set.
           {"forwarding_edit", forwarding_fields("web", "80", "192.168.1.5", "1"), 200,
            {kWeb, kWebCompanion, kFtp, kSsh}},
           // Deleting the row takes its companion along and closes the gap by two.
           {"forwarding_del", "&select_del=1", 200, {kFtp, kSsh}},
           {"forwarding_del", "&select_del=3", 200, {kFtp, kSsh}},
           {"forwarding_editnum", "&select_edit=3", 400, {kFtp, kSsh}},
           {"forwarding_add", forwarding_fields("my+web", "80", "192.168.1.5", "0"), 400, {kFtp, kSsh}},
       }},
      {"port forwarding ranges",
       "forwarding",
       {
           {"forwarding_add", forwarding_fields("ftp", "21", "192.168.1.7", "0"), 200, {kFtp}},
           {"forwarding_add_range", range_fields("100%2C200", "110%2C200"), 200,
            {kFtp, "game UDP 100 110 100 110 192.168.1.6 0 1", "game UDP 200 200 200 200 192.168.1.6 0 1"}},
           {"forwarding_add_range", range_fields("1%2C65535", "1%2C65535"), 200,
            {kFtp, "game UDP 100 110 100 110 192.168.1.6 0 1", "game UDP 200 200 200 200 192.168.1.6 0 1"}},
           {"forwarding_editnum_range", "&select_edit=1&select_edit_num=2", 200,
            {kFtp, "game UDP 100 110 100 110 192.168.1.6 0 1", "game UDP 200 200 200 200 192.168.1.6 0 1"}},
           // The edited group is stored as a new one: it moves to the end.
           {"forwarding_editnum_range", "&select_edit=2&select_edit_num=2", 200,
            {kFtp, "game UDP 100 110 100 110 192.168.1.6 0 1", "game UDP 200 200 200 200 192.168.1.6 0 1"}},
           {"forwarding_edit_range", range_fields("300", "301", "1"), 200,
            {kFtp, "game UDP 300 301 300 301 192.168.1.6 0 1", "game TCP 1503 1503 1503 1503 192.168.1.6 1 1"}},
           {"forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "0"), 200,
            {kFtp, "game UDP 300 301 300 301 192.168.1.6 0 1", "game TCP 1503 1503 1503 1503 192.168.1.6 1 1",
             kWeb}},
           // Range deletion does not look for companion rows.
           {"forwarding_del_range", "&select_del=1&select_del_num=2", 200,
            {"game TCP 1503 1503 1503 1503 192.168.1.6 1 1", kWeb}},
       }},
      {"port triggering",
       "triggering",
       {
           {"triggering_add", kTriggerFields, 200, {"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 1"}},
           {"triggering_add",
            "&pt_name=game&src_ip_type=Any&service_ip=any&pt_type=UDP&pt_port=5000&in_port_type=UDP"
            "&in_port_start=5001&in_port_end=5001",
            200, {"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 1", "game 0 any UDP 5000 UDP 5001 5001 1"}},
           {"triggering_editnum", "&select_edit=1", 200,
            {"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 1", "game 0 any UDP 5000 UDP 5001 5001 1"}},
           {"triggering_edit", std::string(kTriggerFields) + "&endis_trigger=0", 200,
            {"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 0", "game 0 any UDP 5000 UDP 5001 5001 1"}},
           {"triggering_apply", "&disable_trigger_on=0&fwpt_timeout=20&endis_trigger_value=1%2C0", 200,
            {"chat 1 192.168.1.4 TCP 6000 UDP 7000 7010 1", "game 0 any UDP 5000 UDP 5001 5001 0"}},
           {"triggering_del", "&select_del=1", 200, {"game 0 any UDP 5000 UDP 5001 5001 0"}},
           {"triggering_del", "&select_del=2", 400, {"game 0 any UDP 5000 UDP 5001 5001 0"}},
       }},
      {"blocked services",
       "block_services",
       {
           {"block_services_add", blocked_fields("HTTP", "80"), 200, {"HTTP TCP 80 80 0 0 192.168.1.3"}},
           {"block_services_add", blocked_fields("FTP", "21"), 200,
            {"HTTP TCP 80 80 0 0 192.168.1.3", "FTP TCP 21 21 0 0 192.168.1.3"}},
           {"block_services_editnum", "&select_edit=2", 200,
            {"HTTP TCP 80 80 0 0 192.168.1.3", "FTP TCP 21 21 0 0 192.168.1.3"}},
           {"block_services_edit", blocked_fields("SSH", "22"), 200,
            {"HTTP TCP 80 80 0 0 192.168.1.3", "SSH TCP 22 22 0 0 192.168.1.3"}},
           {"block_services_del", "&select_del=1", 200, {"SSH TCP 22 22 0 0 192.168.1.3"}},
           {"block_services_add", blocked_fields("HTTP", "0"), 400, {"SSH TCP 22 22 0 0 192.168.1.3"}},
       }},
      {"address reservations",
       "reservation",
       {
           {"reservation_add", reservation_fields("20", "printer"), 200,
            {"192.168.1.20 02:aa:bb:cc:dd:20 printer"}},
           {"reservation_add", reservation_fields("21", "nas"), 200,
            {"192.168.1.20 02:aa:bb:cc:dd:20 printer", "192.168.1.21 02:aa:bb:cc:dd:21 nas"}},
           {"reservation_add", reservation_fields("22", "tv"), 200,
            {"192.168.1.20 02:aa:bb:cc:dd:20 printer", "192.168.1.21 02:aa:bb:cc:dd:21 nas",
             "192.168.1.22 02:aa:bb:cc:dd:22 tv"}},
           // Deleting the middle row: the old row 3 is row 2, no row 3 is left.
           {"reservation_del", "&select_del=2", 200,
            {"192.168.1.20 02:aa:bb:cc:dd:20 printer", "192.168.1.22 02:aa:bb:cc:dd:22 tv"}},
           {"reservation_editnum", "&select_edit=2", 200,
            {"192.168.1.20 02:aa:bb:cc:dd:20 printer", "192.168.1.22 02:aa:bb:cc:dd:22 tv"}},
           // The edit names row 1 as now duplicating it.
           {"reservation_edit",
            reservation_fields("23", "tv") + "&duplicated_reservation=1&duplicated_num=1", 200,
            {"192.168.1.23 02:aa:bb:cc:dd:23 tv"}},
           {"reservation_add", reservation_fields("24", "my+pc"), 200, {"192.168.1.23 02:aa:bb:cc:dd:23 tv"}},
       }},
      {"static routes",
       "static_router",
       {
           {"st_router_add", route_fields("lab", "2"), 200, {route_row("lab", "2")}},
           {"st_router_add", route_fields("vpn", "3"), 200, {route_row("lab", "2"), route_row("vpn", "3")}},
           {"st_router_editnum", "&select_edit=1", 200, {route_row("lab", "2"), route_row("vpn", "3")}},
           {"st_router_edit", route_fields("lab", "5"), 200, {route_row("lab", "5"), route_row("vpn", "3")}},
           {"st_router_edit", route_fields("lab", "16"), 400, {route_row("lab", "5"), route_row("vpn", "3")}},
           {"st_router_del", "&select_del=1", 200, {route_row("vpn", "3")}},
           {"st_router_del", "&select_del=0", 400, {route_row("vpn", "3")}},
       }},
      {"wireless access list",
       "wlacl",
       {
           {"wlacl_add", "&device=phone&adr=02:11:22:33:44:55", 200, {"phone 02:11:22:33:44:55"}},
           {"wlacl_add", "&device=tablet&adr=02:11:22:33:44:66", 200,
            {"phone 02:11:22:33:44:55", "tablet 02:11:22:33:44:66"}},
           {"wlacl_editnum", "&select_edit=2", 200, {"phone 02:11:22:33:44:55", "tablet 02:11:22:33:44:66"}},
           {"wlacl_edit", "&device=pad&adr=02:11:22:33:44:77", 200,
            {"phone 02:11:22:33:44:55", "pad 02:11:22:33:44:77"}},
           {"wlacl_del", "&select_del=1", 200, {"pad 02:11:22:33:44:77"}},
       }},
      {"second session policies",
       "mulpppoe_setting",
       {
           {"mulpppoe_add", policy_fields("1", "554"), 200, {policy_row("1", "554")}},
           {"mulpppoe_add", policy_fields("0", "80"), 200, {policy_row("1", "554"), policy_row("0", "80")}},
           {"mulpppoe_editnum", "&select_edit=1", 200, {policy_row("1", "554"), policy_row("0", "80")}},
           {"mulpppoe_edit", policy_fields("2", "8554"), 200, {policy_row("2", "8554"), policy_row("0", "80")}},
           {"mulpppoe_del", "&select_del=1", 200, {policy_row("0", "80")}},
           {"mulpppoe_add", policy_fields("1", "0"), 400, {policy_row("0", "80")}},
       }},
      {"VLAN tags",
       "vlan_tag_",
       {
           {"vlan_add", "", 200, {}},
           {"apply_vlan_add",
            "&vlan_name=inet&vlan_id=7&vlan_priority=0&hid_wired_port=1&hid_wireless_port=0", 200,
            {"1 inet 7 0 1 0"}},
           {"apply_vlan_add",
            "&vlan_name=iptv&vlan_id=10&vlan_priority=3&hid_wired_port=5&hid_wireless_port=2", 200,
            {"1 inet 7 0 1 0", "1 iptv 10 3 5 2"}},
           {"apply_vlan_add",
            "&vlan_name=voice+lan&vlan_id=11&vlan_priority=3&hid_wired_port=5&hid_wireless_port=2", 400,
            {"1 inet 7 0 1 0", "1 iptv 10 3 5 2"}},
           {"vlan_edit", "&select_edit_num=1", 200, {"1 inet 7 0 1 0", "1 iptv 10 3 5 2"}},
           {"apply_vlan_edit",
            "&hid_vlan_name=wan&vlan_id=8&vlan_priority=1&hid_wired_port=1&hid_wireless_port=0", 200,
            {"1 wan 8 1 1 0", "1 iptv 10 3 5 2"}},
           {"apply_vlan", "&hid_enabled_num=1&hid_sel_list=2", 200, {"0 wan 8 1 1 0", "1 iptv 10 3 5 2"}},
           {"apply_vlan", "&hid_enabled_num=2&hid_sel_list=3%2311", 400, {"0 wan 8 1 1 0", "1 iptv 10 3 5 2"}},
           {"vlan_delete", "&select_del_num=1", 200, {"1 iptv 10 3 5 2"}},
           {"vlan_delete", "&select_del_num=2", 400, {"1 iptv 10 3 5 2"}},
       }},
  };
  return all;
}

// Each family gets its own ListBox, so no list carries over from one family to the next.
TEST(Lists, EachFamilyAddsEditsAndDeletesRows) {
  for (const Family& family : families()) {
    ListBox box;
    for (std::size_t i = 0; i < family.steps.size(); ++i) {
      const Step& step = family.steps[i];
      // A label such as "static routes, step 5 st_router_edit" names the failing step.
      const std::string where = std::string(family.name) + ", step " + std::to_string(i + 1) + " " + step.flag;
      Response r = box.post(step.flag, step.fields);
      // ASSERT returns from the whole test, so a wrong status also skips the remaining families.
      ASSERT_EQ(r.status, step.status) << where << "\n" << r.raw;
      // The comparison covers the whole list, which catches both lost rows and leftover rows past
      // the end.
      EXPECT_EQ(box.rows(family.list), step.after) << where;
    }
  }
}

// The page names the rows it showed; those go, whatever the order of the
// numbers, and only they. Line ends may separate the numbers, which are
// never stored; a control byte anywhere else still refuses the form.
TEST(Lists, DuplicateReservationsAreTheRowsThePageShowed) {
  // The six rows are written straight into the settings, so no runner child is started for them.
  const Rows six{"192.168.1.11 02:aa:bb:cc:dd:11 r1", "192.168.1.12 02:aa:bb:cc:dd:12 r2",
                 "192.168.1.13 02:aa:bb:cc:dd:13 r3", "192.168.1.14 02:aa:bb:cc:dd:14 r4",
                 "192.168.1.15 02:aa:bb:cc:dd:15 r5", "192.168.1.16 02:aa:bb:cc:dd:16 r6"};
  const std::string added = "192.168.1.30 02:aa:bb:cc:dd:30 new";
  // The new row is appended after the surviving rows 1, 2, 4 and 6.
  const Rows without_3_and_5{six[0], six[1], six[3], six[5], added};
  struct Case {
    const char* duplicates;  // duplicated_reservation, URL-encoded
    const char* count;       // duplicated_num
    int status;
    Rows after;
    const char* name = "new";  // dv_name, URL-encoded
  };
  // The cases show that order does not matter ("5+3" and "3+5"), that three rows can go at once
  // ("6+1+3" leaves rows 2, 4 and 5) and that CR and LF separate numbers even at the start or end.
  // A tab between the numbers, a line end in the count or a CR or LF inside the name refuses the
  // form and leaves the six rows.
  const Case cases[] = {
      {"5+3", "2", 200, without_3_and_5},
      {"3+5", "2", 200, without_3_and_5},
      {"6+1+3", "3", 200, {six[1], six[3], six[4], added}},
      {"5%0A3", "2", 200, without_3_and_5},
      {"5%0D%0A3", "2", 200, without_3_and_5},
      {"%0D5%0D3%0A", "2", 200, without_3_and_5},
      {"5%093", "2", 400, six},
      {"5%0A3", "2%0A", 400, six},
      {"5+3", "2", 400, six, "ne%0Aw"},
      {"5+3", "2", 400, six, "ne%0Dw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.duplicates) + " " + c.count + " " + c.name);
    // Each case starts on a fresh box holding only the six preset rows.
    ListBox box;
    for (std::size_t i = 0; i < six.size(); ++i) box.set("reservation" + std::to_string(i + 1), six[i]);
    Response r = box.post("reservation_add", reservation_fields("30", c.name) + "&duplicated_reservation=" +
                                                 c.duplicates + "&duplicated_num=" + c.count);
    // EXPECT rather than ASSERT, so the list is still compared when the status is wrong.
    EXPECT_EQ(r.status, c.status) << r.raw;
    EXPECT_EQ(box.rows("reservation"), c.after);
  }
}

// A list restored with a gap (another program wrote it): the new row fills
// the gap, and its companion goes in right after it, moving the rows that
// were stored there up instead of overwriting the first of them.
TEST(Lists, CompanionRowNeverOverwritesAStoredRow) {
  // Both the visible add form and the hidden-field add form send serflag=1, and both must produce
  // the same pair of rows.
  const std::pair<const char*, std::string> adds[] = {
      {"forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "1")},
      {"forwarding_hidden_add",
       "&hidden_service_name=web&hidden_protocol=TCP&hidden_external_portstart=80"
       "&hidden_external_portend=80&hidden_internal_portstart=8080&hidden_internal_portend=8080"
       "&service_ip=192.168.1.5&serflag=1&hidden_same_range=0"},
  };
  for (const auto& [flag, fields] : adds) {
    SCOPED_TRACE(flag);
    ListBox box;
    // Row 2 is left empty, so the list has a gap between ftp and ssh.
    box.set("forwarding1", kFtp);
    box.set("forwarding3", kSsh);
    box.set("forwarding4", "game UDP 5000 5000 5000 5000 192.168.1.6 0 0");
    Response r = box.post(flag, fields);
    ASSERT_EQ(r.status, 200) << r.raw;
    // The web row fills slot 2, its companion takes slot 3, and ssh and game move from 3 and 4 to
    // 4 and 5.
    EXPECT_EQ(box.rows("forwarding"),
              (Rows{kFtp, kWeb, kWebCompanion, kSsh, "game UDP 5000 5000 5000 5000 192.168.1.6 0 0"}));
  }
}

// One box is used throughout, so later checks see the settings left by earlier posts.
TEST(Lists, SideEffectsOfTheFamilies) {
  ListBox box;
  box.post("forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "0"));
  EXPECT_EQ(box.setting("forfirewall"), "port_forward");

  box.post("reservation_add", reservation_fields("20", "printer"));
  EXPECT_EQ(box.file("/tmp/reservation_apply"), "1");

  box.post("wlacl_add", "&device=phone&adr=02:11:22:33:44:55");
  box.post("wlacl_add", "&device=tablet&adr=02:11:22:33:44:66");
  // wl_acl_num follows the row count: 2 after both adds and 1 after a deletion.
  EXPECT_EQ(box.setting("wl_acl_num"), "2");
  box.post("wlacl_del", "&select_del=1");
  EXPECT_EQ(box.setting("wl_acl_num"), "1");
  // The journal is read only after every runner child has finished, since station removal happens
  // in the runner after the answer.
  ASSERT_TRUE(box.finish());
  // The runner's station removal used and removed the deleted row's file.
  bool removal = false;
  for (const std::string& line : box.journal())
    removal = removal || (line.find("kickmac") != std::string::npos &&
                          line.find("02:11:22:33:44:55") != std::string::npos);
  EXPECT_TRUE(removal);
  EXPECT_FALSE(box.exists("/tmp/Aclmacaddr"));

  // A rejected VLAN selection says why on the console.
  box.post("apply_vlan", "&hid_enabled_num=2&hid_sel_list=3%2311");
  EXPECT_NE(box.console().find("Input hid_sel_list is invalid."), std::string::npos);
  // The count 9 comes with no selection list and is refused with its own console message.
  box.post("apply_vlan", "&hid_enabled_num=9");
  EXPECT_NE(box.console().find("Input hid_enabled_num is invalid."), std::string::npos);
}

TEST(Lists, VlanApplyWaitsForTheVlanRestartOnly) {
  ListBox box;
  box.post("apply_vlan_add", "&vlan_name=iptv&vlan_id=10&vlan_priority=3&hid_wired_port=5&hid_wireless_port=2");
  // With hid_enabled_num=0 the stored row's first field becomes 0, yet enable_vlan is still set to
  // 1.
  Response r = box.post("apply_vlan", "&hid_enabled_num=0");
  ASSERT_EQ(r.status, 200) << r.raw;
  // The answer refreshes to the status page after 50 seconds instead of following the query
  // directly.
  EXPECT_NE(r.body.find("<meta http-equiv=\"Refresh\" content=\"50; url=/RST_status.htm\">"), std::string::npos)
      << r.body;
  EXPECT_EQ(box.rows("vlan_tag_"), Rows{"0 iptv 10 3 5 2"});
  EXPECT_EQ(box.setting("enable_vlan"), "1");
  ASSERT_TRUE(box.finish());
  bool vlan_apply = false;
  // Every journal line is checked for wlan, while one line is enough for the VLAN apply.
  for (const std::string& line : box.journal()) {
    vlan_apply = vlan_apply || line.find("mode-apply vlan_iptv") != std::string::npos;
    EXPECT_EQ(line.find("wlan"), std::string::npos) << "no wireless restart: " << line;
  }
  EXPECT_TRUE(vlan_apply);
}

TEST(Lists, PortConflictStoresTheRowAndShowsThePortPage) {
  struct Case {
    const char* name;
    const char* flag;
    std::string fields;
    const char* list;
  };
  const Case cases[] = {
      {"forwarding", "forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "0"), "forwarding"},
      {"range", "forwarding_add_range", range_fields("8080", "8081"), "forwarding"},
      {"triggering", "triggering_add",
       "&pt_name=chat&src_ip_type=Single+address&service_ip=192.168.1.4&pt_type=TCP&pt_port=6000"
       "&in_port_type=TCP&in_port_start=8000&in_port_end=8080",
       "triggering"},
  };
  for (const Case& c : cases) {
    ListBox box;
    box.write("/proc/net/ip_conntrack_scan", "UDP 53 192.168.1.2\nTCP 8080 192.168.1.3\nudp 8081 192.168.1.3\n");
    Response r = box.post(c.flag, c.fields);
    ASSERT_EQ(r.status, 200) << c.name << "\n" << r.raw;
    // The conflict page comes with status 200, and the row is stored anyway.
    EXPECT_EQ(r.body, "PORT IN USE") << c.name;
    EXPECT_EQ(box.rows(c.list).size(), 1U) << c.name;
  }
  // Without a conflicting connection the requested page follows.
  ListBox box;
  box.write("/proc/net/ip_conntrack_scan", "TCP 8080 192.168.1.5\n");
  Response r = box.post("forwarding_add", forwarding_fields("web", "80", "192.168.1.5", "0"));
  EXPECT_EQ(r.body, "STATUS PAGE");
}

TEST(Lists, PagesReceiveTheListsAsScriptArrays) {
  ListBox box;
  // The template calls three list writers; with no VLAN rows set, the third writes an empty
  // vlanArray0 and a count of 0.
  box.write("/www/lists.htm", "<% forward_items() %><% forward_items_xss() %><% vlan_items_xss() %>");
  box.set("forwarding1", "a(b) TCP 1 1 1 1 192.168.1.5 0 0");
  Response r = box.page("/www/lists.htm");
  ASSERT_EQ(r.status, 200) << r.raw;
  // forward_items escapes the parentheses with backslashes, while forward_items_xss writes them as
  // &#40; and &#41;.
  EXPECT_EQ(r.body,
            "var forwardingArray1=\"a\\(b\\) TCP 1 1 1 1 192.168.1.5 0 0\";\nvar forward_array_num=1;\n"
            "var forwardingArray1=\"a&#40;b&#41; TCP 1 1 1 1 192.168.1.5 0 0\";\nvar forward_array_num=1;\n"
            "var vlanArray0=\"\";\nvar array_num=0;\n");
}

}  // namespace
}  // namespace orvik::test
