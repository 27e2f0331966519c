// The list pages, the log page and the restart pages through the real binary:
// each form carries a fresh token under its own key and under every other
// form key the page posts, and the pages without a form render whole.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "harness/sandbox.h"
#include "template/token_form.h"

namespace orvik::test {
namespace {

const std::map<std::string, std::optional<std::string>> kAdmin = {
    {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="}};

// Credentials are honoured without the first forced prompt.
void sign_in(Sandbox& box) {
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

Response render(Sandbox& box, const std::string& page) {
  return box.request({.script = "/www/" + page, .env = kAdmin});
}

struct FormPage {
  std::string page;
  std::string flag;                 // the form's submit_flag as written
  std::string result;               // the page shown after a submission
  std::vector<std::string> others;  // further form keys that share the token
};

const FormPage kFormPages[] = {
    {"FW_forward.htm", "forwarding_add", "FW_forward.htm",
     {"forwarding_hidden_add", "forwarding_editnum", "forwarding_del", "forwarding_edit", "forwarding_add_range",
      "forwarding_editnum_range", "forwarding_del_range", "forwarding_edit_range"}},
    {"FW_trigger.htm", "triggering_apply", "FW_trigger.htm",
     {"triggering_add", "triggering_editnum", "triggering_edit", "triggering_del"}},
    {"BKS_service.htm", "block_services_apply", "BKS_service.htm",
     {"block_services_add", "block_services_editnum", "block_services_edit", "block_services_del"}},
    {"STR_routes.htm", "st_router_add", "STR_routes.htm", {"st_router_del", "st_router_editnum", "st_router_edit"}},
    {"WLG_acl.htm", "wlacl_add", "WLG_acl.htm", {"wlacl_editnum", "wlacl_edit", "wlacl_del"}},
    {"VLAN_iptv.htm", "apply_vlan", "VLAN_iptv.htm",
     {"apply_vlan_add", "vlan_edit", "apply_vlan_edit", "vlan_delete", "apply_iptv_edit", "disable_vlan_iptv"}},
    {"BAS_mulpppoe.htm", "mulpppoe", "BAS_mulpppoe.htm",
     {"mulpppoe_add", "mulpppoe_editnum", "mulpppoe_edit", "mulpppoe_del", "connect_status"}},
    {"LAN_lan.htm", "lan", "LAN_lan.htm",
     {"reservation_add", "reservation_editnum", "reservation_edit", "reservation_del", "ipmac", "edit_devname"}},
    {"FW_log.htm", "logs_refresh", "FW_log.htm", {"logs_clear"}},
    {"reboot.htm", "reboot", "pls_wait.html", {}},
    {"BAK_backup.htm", "factory", "pls_wait.html", {}},
    {"LANG_language.htm", "select_language", "LANG_language.htm",
     {"change_language", "change_multiPPPoE_status"}},
    {"BKS_keyword.htm", "block_sites", "BKS_keyword.htm", {}},
};

TEST(ListAndSystemPages, EachFormCarriesAFreshTokenForEveryKeyItPosts) {
  for (const FormPage& p : kFormPages) {
    SCOPED_TRACE(p.page);
    Sandbox box;
    sign_in(box);
    Response r = render(box, p.page);
    ASSERT_EQ(r.status, 200) << r.raw.substr(0, 300);
    EXPECT_EQ(r.body.find("<%"), std::string::npos);
    EXPECT_TRUE(r.body.ends_with("</html>\n"));
    EXPECT_EQ(count(r.body, "<form"), count(r.body, "</form>"));
    EXPECT_NE(r.body.find("<input type=hidden name=submit_flag value=\"" + p.flag + "\">"), std::string::npos);

    std::smatch m;
    std::regex action("action=\"/apply\\.cgi\\?/" + p.result + " timestamp=([^\"]*)\"");
    ASSERT_TRUE(std::regex_search(r.body, m, action));
    const std::string token = m[1].str();
    EXPECT_TRUE(template_::is_token_form(token)) << token;
    EXPECT_EQ(box.setting(p.flag), token);
    for (const std::string& key : p.others) EXPECT_EQ(box.setting(key), token) << key;
  }
}

TEST(ListAndSystemPages, PagesWithoutAFormRenderWhole) {
  for (const char* page : {"pls_wait.html", "port_fail.htm", "remote_fail.htm"}) {
    SCOPED_TRACE(page);
    Sandbox box;
    sign_in(box);
    Response r = render(box, page);
    ASSERT_EQ(r.status, 200) << r.raw.substr(0, 300);
    EXPECT_TRUE(r.body.starts_with("<!DOCTYPE HTML PUBLIC"));
    EXPECT_NE(r.body.find("<link rel=\"stylesheet\" href=\"/style/form.css\">"), std::string::npos);
    EXPECT_EQ(r.body.find("<%"), std::string::npos);
    EXPECT_EQ(r.body.find("<form"), std::string::npos);
    EXPECT_EQ(r.body.find("$"), std::string::npos);
  }
}

// The log holds what other hosts and programs wrote: it reaches the page
// only inside a script string, with the characters that could end the string
// or the script escaped.
TEST(ListAndSystemPages, TheLogReachesThePageOnlyAsAnEscapedScriptString) {
  Sandbox box;
  sign_in(box);
  box.write("/var/log/messages",
            "1765875000 [DHCP IP: 192.168.1.7] to MAC address 02:11:22:33:44:55\n"
            "1765875060 host \"x</script><script>alert(1)</script>\n");
  Response r = render(box, "FW_log.htm");
  ASSERT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("var log_text = \"1765875000 [DHCP IP: 192.168.1.7] to MAC address 02:11:22:33:44:55 "
                        "1765875060 host \\\"x\\<\\/script\\>\\<script\\>alert\\(1\\)\\<\\/script\\>"),
            std::string::npos);
  EXPECT_EQ(r.body.find("<script>alert"), std::string::npos);
}

}  // namespace
}  // namespace orvik::test
