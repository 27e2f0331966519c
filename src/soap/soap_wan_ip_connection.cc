// WANIPConnection: the Internet connection type with its login, a fixed WAN
// address, the WAN MAC and MTU, what the app shows of the WAN, and remote
// management.
#include <arpa/inet.h>
#include <strings.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/addresses.h"
#include "core/text/control_text.h"
#include "core/text/status_files.h"
#include "core/text/validate.h"
#include "platform/command_runner.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_transaction.h"
#include "soap/soap_wan_services.h"
#include "template/state/state_interfaces.h"
#include "template/state/state_wan.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "WANIPConnection";
constexpr std::string_view kHostMask = "255.255.255.255";
// Most characters of NewDNSServers that get_wan_info sends; a longer list is cut at this length,
// possibly inside an address.
constexpr std::size_t kDnsServersMax = 255;
// Most characters of the remote port kept in the request context; the config gets the value as
// given.
constexpr std::size_t kRemotePortMax = 63;
constexpr std::string_view kDefaultRemotePort = "8080";

// Case-insensitive equality of whole strings; the size check comes first, so strncasecmp never
// reads past the shorter view.
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool all_digits(std::string_view text) { return core::is_all_digits(text) == core::kAllDigits; }

// Config key of the MTU for a wan_proto; static, dhcp, bigpond and any other value share
// wan_dhcp_mtu. SetMaxMTUSize writes and GetInfo reads through this same choice.
std::string_view mtu_key(std::string_view proto) {
  if (proto == "pppoe") return "wan_pppoe_mtu";
  if (proto == "pptp") return "wan_pptp_mtu";
  if (proto == "l2tp") return "wan_l2tp_mtu";
  return "wan_dhcp_mtu";
}

// True when the address lies in the LAN's network (the LAN mask), or, with
// a WAN mask, in the network that mask gives it.
bool in_lan(std::string_view address, std::optional<std::string_view> wan_mask = std::nullopt) {
  const auto a = core::parse_ipv4(address);
  const auto lan = core::parse_ipv4(core::config_get("lan_ipaddr"));
  const auto lan_mask = core::parse_ipv4(core::config_get("lan_netmask"));
  if (!a || !lan || !lan_mask) return false;
  if ((*a & *lan_mask) == (*lan & *lan_mask)) return true;
  if (!wan_mask) return false;
  const auto mask = core::parse_ipv4(*wan_mask);
  return mask && (*a & *mask) == (*lan & *mask);
}

// The conflict tool, without a shell: the values are checked addresses.
void run_conflict_tool(std::string_view address, std::string_view mask) {
  // The arguments go straight to the program as argv, so nothing in them is read by a shell.
  const std::array<std::string_view, 3> argv{"/sbin/addr-conflict", address, mask};
  core::run_argv("/dev/console", platform::kOutputAppend, argv);
}

// The requested type is echoed back escaped, together with the code.
void answer_type(SoapCall& call, std::string_view type, int code) {
  soap_respond(call.out, SoapReply(kService, "SetConnectionType").line("NewConnectionType", xml_escape(type)).finish(code));
}

}  // namespace

// L2TP is named L2TP in GetInfo but Unknown in GetConnectionTypeInfo; an empty or unlisted proto
// gives Down, Unknown and not PPP.
WanType wan_type(std::string_view proto) {
  if (proto == "dhcp") return {"DHCP", "DHCP", false};
  if (proto == "static") return {"Static", "Static", false};
  if (proto == "pppoe") return {"PPPoE", "PPPoE", true};
  if (proto == "pptp") return {"PPTP", "PPTP", true};
  if (proto == "l2tp") return {"L2TP", "Unknown", true};
  if (proto == "bigpond") return {"BigPond", "BigPond", false};
  return {"Down", "Unknown", false};
}

// The live check depends on proto: link state for dhcp and static, the PPP session for the three
// PPP types, and the BigPond login; any other value is down.
bool wan_connection_up(std::string_view proto) {
  if (proto == "dhcp" || proto == "static") return template_::wan_link_up();
  if (proto == "pppoe" || proto == "pptp" || proto == "l2tp") return template_::ppp_session_up();
  if (proto == "bigpond") return template_::bigpond_logged_in();
  return false;
}

void set_connection_type(SoapCall& call) {
  const SoapItems& items = *call.items;
  const std::optional<std::string_view> type = soap_item("NewConnectionType", items);
  // With no NewConnectionType at all, the answer is invalid with an empty type.
  if (!type) return answer_type(call, "", kCodeInvalid);
  const std::string_view login = soap_item("NewISPLoginname", items).value_or("");
  const std::string_view password = soap_item("NewISPPassword", items).value_or("");
  const std::optional<std::string_view> mode = soap_item("NewConnectionMode", items);
  // NewConnectionMode becomes the dial value: AlwaysOn gives 0, ManuallyConnect gives 2, and
  // anything else or a missing mode gives 1. The same value goes to the protocol's demand key and
  // to wan_endis_dod.
  std::string_view dial = "1";
  if (mode && iequal(*mode, "AlwaysOn")) dial = "0";
  else if (mode && iequal(*mode, "ManuallyConnect")) dial = "2";
  // Idle timer in minutes, 0 when absent; it is checked against 0..99999 below and stored in
  // seconds.
  const std::string_view idle_text = soap_item("Newidletimer", items).value_or("0");
  const std::optional<std::string_view> primary = soap_item("NewPrimaryDNS", items);
  const std::optional<std::string_view> secondary = soap_item("NewSecondaryDNS", items);
  // Manual DNS is on only when a primary is given that is neither empty nor 0.0.0.0. Otherwise
  // neither DNS field is validated, and the DNS assign key is set to 0.
  const bool manual_dns = primary && !primary->empty() && *primary != "0.0.0.0";

  // Everything is checked before the first setting is written.
  const bool ppp = iequal(*type, "PPPoE") || iequal(*type, "PPTP") || iequal(*type, "L2TP");
  // Accepted types are PPPoE, PPTP, L2TP, Static, StaticIP and DHCP, in any case. Also refused:
  // control characters in login or password, an idle timer outside 0..99999, a bad manual primary,
  // or a non-empty bad secondary.
  const bool known = ppp || iequal(*type, "Static") || iequal(*type, "StaticIP") || iequal(*type, "DHCP");
  if (!known || core::has_control_character(login) || core::has_control_character(password) ||
      !core::is_integer_in_range(idle_text, 0, 99999) ||
      (manual_dns && (!core::is_ipv4_address(*primary) ||
                      (secondary && !secondary->empty() && !core::is_ipv4_address(*secondary)))))
    return answer_type(call, *type, kCodeInvalid);
  const bool tunnel = iequal(*type, "PPTP") || iequal(*type, "L2TP");
  // Tunnel fields carry the type's prefix, e.g. NewPPTPMyIP or NewL2TPServerIP; for other types
  // these lookups are made but their results are not used.
  const std::string_view prefix = iequal(*type, "PPTP") ? "NewPPTP" : "NewL2TP";
  const std::optional<std::string_view> my_ip = soap_item(std::string(prefix) + "MyIP", items);
  const std::optional<std::string_view> server_ip = soap_item(std::string(prefix) + "ServerIP", items);
  const std::string_view connection_id = soap_item("NewConnectionID", items).value_or("");
  // PPTP and L2TP need a parseable local and server address; a connection ID, when given, must be
  // all digits.
  if (tunnel && (!core::parse_ipv4(my_ip.value_or("")) || !core::parse_ipv4(server_ip.value_or("")) ||
                 (!connection_id.empty() && !all_digits(connection_id))))
    return answer_type(call, *type, kCodeInvalid);

  // idle_text has passed the range check, so it converts; 5 minutes is stored as "300".
  const std::string idle = std::to_string(std::stol(std::string(idle_text)) * 60);
  // Static and DHCP keep the Ethernet DNS assign key; PPPoE and the tunnels replace it below.
  std::string_view dns_key = "wan_ether_dns_assign";
  std::optional<std::string> conflict_address;
  if (iequal(*type, "Static") || iequal(*type, "StaticIP") || iequal(*type, "DHCP")) {
    // Static and StaticIP set wan_proto to static and wan_ether_wan_assign to 1; no address is
    // stored here.
    const bool fixed = !iequal(*type, "DHCP");
    core::config_set("wan_proto", fixed ? "static" : "dhcp");
    core::config_set("internet_type", "1");
    core::config_set("wan_ether_wan_assign", fixed ? "1" : "0");
  } else if (iequal(*type, "PPPoE")) {
    core::config_set("wan_proto", "pppoe");
    core::config_set("internet_type", "0");
    core::config_set("internet_ppp_type", "0");
    core::config_set("wan_pppoe_wan_assign", "0");
    core::config_set("wan_pppoe_username", login);
    core::config_set("wan_pppoe_passwd", password);
    core::config_set("wan_pppoe_demand", dial);
    core::config_set("wan_endis_dod", dial);
    core::config_set("wan_pppoe_idletime", idle);
    dns_key = "wan_pppoe_dns_assign";
  } else {
    const bool pptp = iequal(*type, "PPTP");
    const std::string k = pptp ? "wan_pptp_" : "wan_l2tp_";
    core::config_set("wan_proto", pptp ? "pptp" : "l2tp");
    core::config_set("internet_type", "0");
    core::config_set("internet_ppp_type", pptp ? "1" : "4");
    core::config_set(k + "username", login);
    core::config_set(k + "password", password);
    core::config_set(k + "local_ip", *my_ip);
    core::config_set(k + "server_ip", *server_ip);
    // Only PPTP keeps the connection ID; L2TP stores it empty.
    core::config_set(k + "connection_id", pptp ? connection_id : "");
    core::config_set(k + "demand", dial);
    core::config_set("wan_endis_dod", dial);
    core::config_set(k + "idle_time", idle);
    core::config_set(k + "wan_assign", "1");
    dns_key = pptp ? "wan_pptp_dns_assign" : "wan_l2tp_dns_assign";
    // A local tunnel address inside the LAN network is a clash, handled after the reply.
    if (in_lan(*my_ip)) conflict_address = std::string(*my_ip);
  }
  if (!manual_dns) {
    // Every type writes the servers to wan_ether_dns1 and wan_ether_dns2. With manual DNS off,
    // only the assign key changes and any stored servers stay.
    core::config_set(dns_key, "0");
  } else {
    core::config_set(dns_key, "1");
    core::config_set("wan_ether_dns1", *primary);
    // A missing or empty secondary removes wan_ether_dns2 instead of storing a blank.
    if (secondary && !secondary->empty()) core::config_set("wan_ether_dns2", *secondary);
    else core::config_unset("wan_ether_dns2");
  }
  // Without a clash, the Internet restart is marked before the reply. With a clash, the reply goes
  // out first, then the conflict tool runs on the tunnel address with a host mask, and only then
  // is the restart marked.
  if (!conflict_address) soap_mark_restart(kRestartInternet);
  // The reply names the requested type only if the WAN link is up right now, before any restart;
  // otherwise it says Down.
  answer_type(call, template_::wan_link_up() ? *type : std::string_view("Down"), kCodeOk);
  if (conflict_address) {
    run_conflict_tool(*conflict_address, kHostMask);
    soap_mark_restart(kRestartInternet);
  }
}

void set_ip_interface_info(SoapCall& call) {
  constexpr std::string_view kAction = "SetIPInterfaceInfo";
  const SoapItems& items = *call.items;
  const std::optional<std::string_view> type = soap_item("NewAddressingType", items);
  const std::optional<std::string_view> address = soap_item("NewExternalIPAddress", items);
  const std::optional<std::string_view> mask = soap_item("NewSubnetMask", items);
  const std::optional<std::string_view> gateway = soap_item("NewDefaultGateway", items);
  const std::optional<std::string_view> primary = soap_item("NewPrimaryDNS", items);
  const std::optional<std::string_view> secondary = soap_item("NewSecondaryDNS", items);
  // A DNS field counts as unset when it is missing, empty or 0.0.0.0.
  auto unset = [](std::optional<std::string_view> v) { return !v || v->empty() || *v == "0.0.0.0"; };
  // The name servers are judged with the rest, before anything is stored.
  const bool dns_ok = unset(primary) || (core::is_ipv4_address(*primary) &&
                                         (unset(secondary) || core::is_ipv4_address(*secondary)));
  // Only Static or StaticIP is accepted, with a valid address, gateway and netmask.
  if (!type || !(iequal(*type, "Static") || iequal(*type, "StaticIP")) || !core::is_ipv4_address(address) ||
      !core::is_ipv4_address(gateway) || !core::is_netmask(mask) || !dns_ok)
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  core::config_set("wan_proto", "static");
  core::config_set("internet_type", "1");
  core::config_set("wan_ether_wan_assign", "1");
  core::config_set("wan_ipaddr", *address);
  core::config_set("wan_netmask", *mask);
  core::config_set("wan_gateway", *gateway);
  if (unset(primary)) {
    core::config_set("wan_ether_dns_assign", "0");
  } else {
    core::config_set("wan_ether_dns_assign", "1");
    core::config_set("wan_ether_dns1", *primary);
    core::config_set("wan_ether_dns2", unset(secondary) ? std::string_view("0.0.0.0") : *secondary);
  }
  // The clash test uses both the LAN mask and the new WAN mask, and the conflict tool then gets
  // that real mask rather than the host mask.
  const bool conflict = in_lan(*address, *mask);
  if (!conflict) soap_mark_restart(kRestartInternet);
  soap_respond_code(call.out, kService, kAction, kCodeOk);
  if (conflict) {
    run_conflict_tool(*address, *mask);
    soap_mark_restart(kRestartInternet);
  }
}

void set_mac_address(SoapCall& call) {
  constexpr std::string_view kAction = "SetMACAddress";
  const std::optional<std::string_view> override_value = soap_item("NewMACAddressOverride", *call.items);
  const std::optional<std::string_view> mac = soap_item("NewMACAddress", *call.items);
  // NewMACAddressOverride must be a single digit 0-9; it is stored as given into the protocol's
  // assign key.
  if (!override_value || override_value->size() != 1 || (*override_value)[0] < '0' || (*override_value)[0] > '9')
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  std::optional<std::string> colon_form;
  // A MAC is stored only with override 2 and a 12-character NewMACAddress: AABBCCDDEEFF becomes
  // AA:BB:CC:DD:EE:FF and must pass is_mac_address. With any other override or length, the MAC is
  // ignored without error.
  if (*override_value == "2" && mac && mac->size() == 12) {
    std::string text;
    for (std::size_t i = 0; i < 12; i += 2) {
      if (!text.empty()) text += ':';
      text.append(mac->substr(i, 2));
    }
    if (!core::is_mac_address(text)) return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
    colon_form = std::move(text);
  }
  const std::string_view proto = core::config_get("wan_proto");
  std::string_view assign_key;
  std::string_view mac_key;
  // Any wan_proto not listed, pppoe included, leaves both keys empty, so nothing is stored, yet
  // the restart and the OK reply still follow.
  if (proto == "static" || proto == "dhcp") assign_key = "wan_ether_mac_assign", mac_key = "wan_ether_this_mac";
  else if (proto == "pptp") assign_key = "wan_pptp_mac_assign", mac_key = "wan_pptp_this_mac";
  else if (proto == "l2tp") assign_key = "wan_l2tp_mac_assign", mac_key = "wan_l2tp_this_mac";
  else if (proto == "bigpond") assign_key = "wan_bpa_mac_assign", mac_key = "wan_bpa_this_mac";
  if (!assign_key.empty()) {
    core::config_set(assign_key, *override_value);
    if (colon_form) core::config_set(mac_key, *colon_form);
  }
  soap_mark_restart(kRestartInternet);
  soap_respond_code(call.out, kService, kAction, kCodeOk);
}

void set_max_mtu_size(SoapCall& call) {
  constexpr std::string_view kAction = "SetMaxMTUSize";
  const std::optional<std::string_view> mtu = soap_item("NewMaxMTUSize", *call.items);
  // Accepts 1 to 5 digits with no further range check, so "0" and "99999" are both stored.
  if (!mtu || mtu->empty() || mtu->size() > 5 || !all_digits(*mtu))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  // Stored under the current wan_proto's key, so a later change of type reads a different MTU.
  core::config_set(mtu_key(core::config_get("wan_proto")), *mtu);
  soap_mark_restart(kRestartInternet);
  soap_respond_code(call.out, kService, kAction, kCodeOk);
}

void get_connection_type_info(SoapCall& call) {
  soap_respond(call.out, SoapReply(kService, "GetConnectionTypeInfo")
                             .line("NewConnectionType", wan_type(core::config_get("wan_proto")).type_name)
                             .finish(kCodeOk));
}

void get_wan_info(SoapCall& call) {
  const std::string proto(core::config_get("wan_proto"));
  const WanType type = wan_type(proto);
  std::string mac = template_::interface_mac(template_::kWanInterface);
  // The MAC is reported without colons, e.g. 001122334455.
  std::erase(mac, ':');
  std::string_view name = type.info_name;
  std::string address = "0.0.0.0";
  std::string mask = "0.0.0.0";
  std::string gateway = "0.0.0.0";
  std::string dns;
  if (wan_connection_up(proto)) {
    if (type.ppp) {
      // PPP reports the ppp interface address as both address and gateway, with the host mask.
      address = gateway = template_::interface_address_text(template_::kPppInterface);
      mask = std::string(kHostMask);
    } else {
      address = template_::interface_address_text(template_::kWanInterface);
      in_addr m{template_::interface_netmask(template_::kWanInterface)};
      mask = inet_ntoa(m);
      // The gateway comes from the config: wan_gateway for static, wan_dhcp_gateway for every
      // other non-PPP proto.
      gateway = core::config_get(proto == "static" ? "wan_gateway" : "wan_dhcp_gateway");
    }
    // Only the first 4096 bytes of resolv.conf are read; a missing file gives no servers.
    const std::string resolv = core::read_file_head("/tmp/resolv.conf", 4096).value_or("");
    std::string_view rest = resolv;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // A last line without a newline is still taken, and the loop then ends.
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (!line.starts_with("nameserver")) continue;
      line.remove_prefix(10);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      const std::string_view server = line.substr(0, line.find_first_of(" \t\r"));
      if (server.empty()) continue;
      if (!dns.empty()) dns += ' ';
      dns.append(server);
    }
    dns.resize(std::min(dns.size(), kDnsServersMax));
  } else {
    name = "Down";
  }
  soap_respond(call.out, SoapReply(kService, "GetInfo")
                             .line("NewEnable", "1")
                             .line("NewConnectionType", name)
                             .line("NewExternalIPAddress", xml_escape(address))
                             .line("NewSubnetMask", xml_escape(mask))
                             .line("NewAddressingType", name)
                             .line("NewDefaultGateway", xml_escape(gateway))
                             .line("NewMACAddress", xml_escape(mac))
                             .line("NewMACAddressOverride", "0")
                             .line("NewMaxMTUSize", xml_escape(core::config_get(mtu_key(proto))))
                             .line("NewDNSEnabled", "1")
                             .line("NewDNSServers", xml_escape(dns))
                             .finish(kCodeOk));
}

void get_remote_management_enable_status(SoapCall& call) {
  const std::string proto(core::config_get("wan_proto"));
  // This PPP set is wider than wan_type's: pppoa and 3g count too. lte uses the PPP session check
  // but reports the WAN interface address.
  const bool ppp = proto == "pppoe" || proto == "pppoa" || proto == "pptp" || proto == "l2tp" || proto == "3g";
  bool up = false;
  if (ppp || proto == "lte") up = template_::ppp_session_up();
  else if (proto == "bigpond") up = template_::bigpond_logged_in();
  else up = template_::wan_link_up();
  std::string address = up ? template_::interface_address_text(ppp ? template_::kPppInterface : template_::kWanInterface) : "";
  // An up connection whose interface has no address is still shown as 0.0.0.0.
  if (address.empty()) address = "0.0.0.0";
  soap_respond(call.out, SoapReply(kService, "GetRemoteManagementEnableStatus")
                             .line("NewRemoteManagementEnable", xml_escape(core::config_get("remote_endis")))
                             .line("NewWANIPAddress", "http://" + xml_escape(address))
                             .line("NewWANPort", xml_escape(core::config_get("remote_port")))
                             .finish(kCodeOk));
}

void set_remote_management_enable(SoapCall& call) {
  constexpr std::string_view kAction = "SetRemoteManagementEnable";
  const std::optional<std::string_view> enable = soap_item("NewEnable", *call.items);
  const std::optional<std::string_view> port_text = soap_item("NewPort", *call.items);
  // NewEnable must be "0" or "1". NewPort must be present, and an empty one means 8080.
  if (!enable || !port_text || (*enable != "0" && *enable != "1"))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  const std::string_view port = port_text->empty() ? kDefaultRemotePort : *port_text;
  if (!all_digits(port) || port.size() > 5) return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  const long value = std::stol(std::string(port));
  // Port 0 is accepted as is; otherwise 1024..65534. The five-digit limit above keeps stol in
  // range, and 99999 is then refused here.
  if (value != 0 && (value < 1024 || value > 65534)) return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  core::config_set("remote_endis", *enable);
  core::config_set("remote_port", port);
  // The running request context gets the new state along with the config.
  core::RequestContext& ctx = core::request();
  ctx.remote_enabled = *enable == "1";
  ctx.remote_port = std::string(port.substr(0, kRemotePortMax));
  // forfirewall is set to remote_management just before firewall.sh restart runs, and the reply
  // follows the script call.
  core::config_set("forfirewall", "remote_management");
  core::run_cgi_script("eval", "firewall.sh", "restart");
  soap_respond_code(call.out, kService, kAction, kCodeOk);
}

}  // namespace orvik::soap
