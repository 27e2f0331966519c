// The IPv6 connection forms. Each stores its DNS choice and its fields
// under its own keys; all but "ipv6_fixed" also carry the LAN side's
// address-assignment part.
#include <array>
#include <span>
#include <string_view>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/internet/internet_forms.h"
#include "apply/internet/wan_field_checks.h"
#include "apply/lists/form_support.h"
#include "core/config.h"
#include "core/request_context.h"

namespace orvik::apply {
namespace {

// Applied for every form before that form's own list, so login_type lands in ipv6_type whenever
// the post carries it.
constexpr FieldMapping kType[] = {{"login_type", "ipv6_type"}};
// Applied only for rows whose common flag is set, after their own list and before their last list.
constexpr FieldMapping kCommon[] = {
    {"ipv6_hidden_ip_assign", "ipv6_dhcps_enable"},
    {"ipv6_hidden_enable_interface", "ipv6_dhcps_interface_id_enable"},
    {"ipv6_hidden_interface_id", "ipv6_dhcps_interface_id"},
    {"ipv6_hidden_filtering", "wan_ipv6_cone_fitering"},
};
constexpr FieldMapping kTunnel[] = {
    {"ipv6_hidden_remote", "ipv6_6to4_relay_type"},
    {"ipv6_hidden_6to4_relay", "ipv6_6to4_relay"},
};
constexpr FieldMapping kDhcp[] = {
    {"ipv6_system", "ipv6_dhcp_userClass"},
    {"domainName", "ipv6_dhcp_domainName"},
};
constexpr FieldMapping kAutoConfig[] = {
    {"ipv6_system", "ipv6_autoConfig_userClass"},
    {"domainName", "ipv6_autoConfig_domainName"},
};
// The fixed form has no common part, so it carries the assignment and filtering keys of kCommon
// itself. It does not carry the interface-id pair.
constexpr FieldMapping kFixed[] = {
    {"ipv6_wan_ip_fixed", "ipv6_fixed_wan_ip"},
    {"ipv6_wan_fixed_prefix", "ipv6_fixed_wan_prefix_len"},
    {"ipv6_wan_gw_fixed", "ipv6_fixed_gw_ip"},
    {"ipv6_primary_dns_fixed", "ipv6_fixed_dns1"},
    {"ipv6_second_dns_fixed", "ipv6_fixed_dns2"},
    {"ipv6_hidden_ip_assign", "ipv6_dhcps_enable"},
    {"ipv6_lan_ip_fixed", "ipv6_fixed_lan_ip"},
    {"ipv6_lan_fixed_prefix", "ipv6_fixed_lan_prefix_len"},
    {"ipv6_hidden_filtering", "wan_ipv6_cone_fitering"},
};
constexpr FieldMapping kPppoe[] = {
    {"pppoe_username", "ipv6_pppoe_username"},
    {"pppoe_passwd", "ipv6_pppoe_passwd"},
    {"pppoe_servername", "ipv6_pppoe_servername"},
};
// Only the PPPoE row uses this, as its last list, so ipv6_sameinfo is stored after the common
// part; the demand check in ipv6_form reads it.
constexpr FieldMapping kSameInfo[] = {{"ipv6_hidden_sameinfo", "ipv6_sameinfo"}};
constexpr FieldMapping k6rd[] = {
    {"ipv6_hidden_6rd_pre", "Ipv6rdPrefix"},
    {"ipv6_pre_len", "Ipv6rdPlen"},
    {"ipv6_hidden_6rd_relay", "Ipv6rdRelay"},
    {"ipv6_mask_len", "Ipv6rdv4Mask"},
};

// Which demand settings ipv6_form turns off once every field is stored.
enum class After { nothing, tunnel_demand_off, pppoe_demand_off };

// One row per submit_flag value: the keys its DNS choice goes to, the field lists applied in
// order, the follow-up step and the result page's wait as text.
struct Ipv6Form {
  std::string_view flag;
  std::string_view dns_assign_key;  // "" when the form has no DNS choice
  std::string_view dns1_key;
  std::string_view dns2_key;
  std::span<const FieldMapping> own;  // after login_type
  bool common;                        // the LAN side's part follows
  std::span<const FieldMapping> last;  // after the common part
  After after;
  std::string_view wait;
};

// The flags are all distinct, so at most one row matches. The two rows without a DNS choice or
// common part wait 15; the others wait 25.
const Ipv6Form kForms[] = {
    {"ipv6_con_type", "", "", "", kType, false, {}, After::nothing, "15"},
    {"ipv6_passthrougth", "", "", "", {}, false, {}, After::nothing, "15"},
    {"ipv6_auto", "ipv6_auto_dns_assign", "ipv6_auto_dns1", "ipv6_auto_dns2", {}, true, {}, After::nothing, "25"},
    {"ipv6_tunnel", "ipv6_6to4_dns_assign", "ipv6_6to4_dns1", "ipv6_6to4_dns2", kTunnel, true, {},
     After::tunnel_demand_off, "25"},
    {"ipv6_dhcp", "ipv6_dhcp_dns_assign", "ipv6_dhcp_dns1", "ipv6_dhcp_dns2", kDhcp, true, {}, After::nothing, "25"},
    {"ipv6_autoConfig", "ipv6_autoConfig_dns_assign", "ipv6_autoConfig_dns1", "ipv6_autoConfig_dns2", kAutoConfig,
     true, {}, After::nothing, "25"},
    {"ipv6_fixed", "", "", "", kFixed, false, {}, After::nothing, "25"},
    {"ipv6_pppoe", "ipv6_pppoe_dns_assign", "ipv6_pppoe_dns1", "ipv6_pppoe_dns2", kPppoe, true, kSameInfo,
     After::pppoe_demand_off, "25"},
    {"ipv6_6rd", "ipv6_6rd_dns_assign", "ipv6_6rd_dns1", "ipv6_6rd_dns2", k6rd, true, {}, After::nothing, "25"},
};

}  // namespace

// An unknown submit_flag leaves everything untouched. A known one has its whole post checked by
// wan_fields_valid before anything is stored.
void ipv6_form(FieldList fields, int action) {
  const auto flag = form_value("submit_flag", fields);
  const Ipv6Form* form = nullptr;
  // Keeps the last match; with distinct flags that is the only one.
  for (const Ipv6Form& f : kForms)
    if (flag == f.flag) form = &f;
  if (!form) return;
  if (!wan_fields_valid(fields)) {
    apply_state().clear(action);
    refuse_submission();
    return;
  }
  // The DNS choice is stored whenever it is sent. The two addresses follow only for a choice
  // starting with '1', so "0" leaves the stored addresses as they were. An address field the post
  // lacks leaves its key alone.
  if (!form->dns_assign_key.empty()) {
    if (auto dns = form_value("DNSAssign", fields)) {
      store_setting(form->dns_assign_key, *dns);
      if (dns->starts_with('1')) {
        if (auto first = form_value("ipv6_hidden_primary_dns", fields)) store_setting(form->dns1_key, *first);
        if (auto second = form_value("ipv6_hidden_second_dns", fields)) store_setting(form->dns2_key, *second);
      }
    }
  }
  // Order: type, then own, common and last lists.
  apply_field_map(kType, fields);
  apply_field_map(form->own, fields);
  if (form->common) apply_field_map(kCommon, fields);
  apply_field_map(form->last, fields);

  // ipv6_type is read from the settings, where the type step has just stored login_type if the
  // post carried it. So the 6to4 row turns the three dial-on-demand keys off only when the stored
  // type is 6to4.
  if (form->after == After::tunnel_demand_off && core::config_match("ipv6_type", "6to4")) {
    for (std::string_view key : {"wan_pptp_demand", "wan_pppoe_demand", "wan_l2tp_demand"}) store_setting(key, "0");
  } else if (form->after == After::pppoe_demand_off && core::config_match("ipv6_type", "pppoe") &&
             core::config_match("ipv6_sameinfo", "1")) {
    // PPPoE turns these off only when the stored type is pppoe and ipv6_sameinfo, just stored from
    // kSameInfo, is "1".
    store_setting("wan_pppoe_demand", "0");
    store_setting("wan_endis_dod", "0");
  }
  // Copied into the request, since the row holds only a view.
  core::request().result_wait = std::string(form->wait);
}

}  // namespace orvik::apply
