// Template functions of the Internet settings pages: the two PPPoE
// sessions' addresses, name servers and uptimes, and the IPv6 addresses and
// name-server choice.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

void multipppoe1_wan_dns(std::FILE* out, TemplateArgs args);
void multipppoe2_wan_dns(std::FILE* out, TemplateArgs args);
void bas_multipppoe_netmask(std::FILE* out, TemplateArgs args);
void multippp_uptime(std::FILE* out, TemplateArgs args);
void bas_mul_pppoe_ip(std::FILE* out, TemplateArgs args);
void bas_multipppoe_ip(std::FILE* out, TemplateArgs args);
void bas_mul_pppoe_dns(std::FILE* out, TemplateArgs args);
void ipv6_wan_ip(std::FILE* out, TemplateArgs args);
void ipv6_lan_ip(std::FILE* out, TemplateArgs args);
void ipv6_display_dns(std::FILE* out, TemplateArgs args);
void ipv6_auto_dns(std::FILE* out, TemplateArgs args);

// "2001:db8::1" with every group written: "2001:db8:0:0:0:0:0:1"; the text
// unchanged when it is no IPv6 address.
std::string ipv6_without_shorthand(std::string_view address);

// The IPv6 addresses of an interface in /proc/net/if_inet6 text, each as
// "ADDRESS/PREFIX " (compressed form).
std::string ipv6_addresses_of(std::string_view if_inet6, std::string_view interface);

}  // namespace orvik::template_
