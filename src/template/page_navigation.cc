#include "template/page_navigation.h"

#include <string_view>

#include "core/config.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

// One-time switches that make the advanced home open another page, in the
// order they are looked at.
struct FirstPageSwitch {
  std::string_view setting;
  std::string_view page;
};

constexpr FirstPageSwitch kAdvancedFirstPages[] = {
    {"from_nowan_retry", "BRS_03A_A_noWan_check_net.html"},
    {"show_ap", "WLG_wap.htm"},
    {"show_bridge", "WLG_bridge.htm"},
    {"show_rae", "rae_main.htm"},
};

constexpr std::string_view kAdvancedHomePage = "BAS_basic.htm";

}  // namespace

void bas_main_link(std::FILE* out, TemplateArgs) {
  write_text(out, core::config_match("set_wireless_tag", "1") ? "WLG_wireless.htm" : "basic_wait.htm");
}

void adv_main_link(std::FILE* out, TemplateArgs) {
  for (const FirstPageSwitch& s : kAdvancedFirstPages) {
    if (!core::config_match(s.setting, "1")) continue;
    core::config_set(s.setting, "0");
    write_text(out, s.page);
    return;
  }
  write_text(out, kAdvancedHomePage);
}

}  // namespace orvik::template_
