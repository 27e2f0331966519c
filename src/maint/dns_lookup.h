// Host names to IPv4 addresses through the device's own resolver: it asks
// the name servers of /tmp/resolv.conf directly over UDP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::maint {

inline constexpr std::string_view kResolvConf = "/tmp/resolv.conf";
inline constexpr std::uint16_t kDnsPort = 53;
inline constexpr std::size_t kNameServersMax = 3;
inline constexpr std::size_t kNameServerTextMax = 32;
inline constexpr int kDnsAttemptsPerServer = 3;
inline constexpr int kDnsReplyWaitMs = 3000;

// The name servers of a resolv.conf text: from each line beginning
// "nameserver", its text from the first digit (at most kNameServerTextMax
// characters, trailing blanks dropped); at most kNameServersMax of them.
std::vector<std::string> name_servers(std::string_view resolv_conf);

// IPv4 address in network byte order, 0 on failure. A dotted quad is taken
// as it is; any other name goes to dns_lookup.
std::uint32_t resolve_host(std::string_view name);

// Asks each name server in turn, kDnsAttemptsPerServer times, waiting up to
// kDnsReplyWaitMs for each; the first A record of a reply that passes the
// checks of dns_answer() wins. 0 when none gives one.
std::uint32_t dns_lookup(std::string_view name);

}  // namespace orvik::maint
