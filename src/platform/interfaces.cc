/*
 * Reads the addresses of one network interface, either from the sandbox's text file or from the
 * kernel, and interface_address picks the source from sandboxed() and real_network(). from_sandbox
 * scans the file for the first line whose first word is the interface name and feeds its key=value
 * words to set_field. from_kernel walks the getifaddrs list, keeps the first address of each kind,
 * then asks the kernel for the hardware address. Parts that cannot be found stay empty, and found
 * is false only when no line or entry names the interface.
 */
#include "platform/interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/real_network.h"

namespace orvik::platform {
namespace {

// Unknown keys are ignored, and a key given twice overwrites, so the last value wins.
void set_field(InterfaceAddress& a, std::string_view key, std::string_view value) {
  if (key == "ipv4") a.ipv4 = value;
  else if (key == "netmask") a.netmask = value;
  else if (key == "ipv6") a.ipv6_global = value;
  else if (key == "ipv6ll") a.ipv6_link = value;
  else if (key == "mac") a.mac = value;
}

InterfaceAddress from_sandbox(std::string_view ifname) {
  InterfaceAddress a;
  std::string path = host_path("/sim/interfaces");
  // An empty path (host_path refused it) means no file is opened, so the result is empty with
  // found false; "e" opens the file close-on-exec.
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "re");
  if (!f) return a;
  char line[1024];
  while (std::fgets(line, sizeof line, f)) {
    std::string_view l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
    if (l.empty() || l.front() == '#') continue;
    std::size_t pos = 0;
    // Skips blanks and tabs from pos and returns the next run of other characters, or an empty
    // view at the end of the line, which ends the loop below.
    auto next_word = [&]() -> std::string_view {
      while (pos < l.size() && (l[pos] == ' ' || l[pos] == '\t')) ++pos;
      std::size_t start = pos;
      while (pos < l.size() && l[pos] != ' ' && l[pos] != '\t') ++pos;
      return l.substr(start, pos - start);
    };
    // Only the first line naming the interface counts; the break after its words ignores any later
    // line with the same name.
    if (next_word() != ifname) continue;
    a.found = true;
    for (std::string_view w = next_word(); !w.empty(); w = next_word()) {
      auto eq = w.find('=');
      // The split is at the first '=', so "mac=a=b" gives key "mac" and value "a=b"; a word
      // without '=' such as "up" is skipped.
      if (eq != std::string_view::npos) set_field(a, w.substr(0, eq), w.substr(eq + 1));
    }
    break;
  }
  std::fclose(f);
  return a;
}

// Returns "" when inet_ntop fails; INET6_ADDRSTRLEN is large enough for both families.
std::string ntop(int family, const void* addr) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(family, addr, buf, sizeof buf)) return {};
  return buf;
}

InterfaceAddress from_kernel(std::string_view ifname) {
  InterfaceAddress a;
  std::string name(ifname);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return a;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs gives one entry per address, so one interface appears several times; an entry
    // without an address still marks the interface as found.
    if (!i->ifa_name || name != i->ifa_name) continue;
    a.found = true;
    if (!i->ifa_addr) continue;
    // Only the first IPv4 address and its own netmask are kept; later IPv4 entries of the same
    // interface are passed over.
    if (i->ifa_addr->sa_family == AF_INET && a.ipv4.empty()) {
      a.ipv4 = ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr);
      if (i->ifa_netmask)
        a.netmask = ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr);
    } else if (i->ifa_addr->sa_family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(i->ifa_addr);
      // IPv6 addresses go to the link-local or the global slot, and the first of each kind is
      // kept.
      bool link_local = IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
      std::string& slot = link_local ? a.ipv6_link : a.ipv6_global;
      if (slot.empty()) slot = ntop(AF_INET6, &in6->sin6_addr);
    }
  }
  freeifaddrs(list);
  // IFNAMSIZ counts the terminating NUL, so the name must be shorter; req is zeroed, so the memcpy
  // leaves the name terminated.
  if (a.found && name.size() < IFNAMSIZ) {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      ifreq req{};
      std::memcpy(req.ifr_name, name.c_str(), name.size());
      if (::ioctl(fd, SIOCGIFHWADDR, &req) == 0) {
        const auto* m = reinterpret_cast<const unsigned char*>(req.ifr_hwaddr.sa_data);
        char mac[18];
        // Six bytes as lowercase hex pairs joined by colons is 17 characters, plus the NUL, which
        // is why mac holds 18.
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3],
                      m[4], m[5]);
        a.mac = mac;
      }
      ::close(fd);
    }
  }
  return a;
}

}  // namespace

InterfaceAddress interface_address(std::string_view ifname) {
  // A sandbox given a network namespace of its own reads the kernel, whose
  // interfaces are the ones its probes act on.
  return sandboxed() && !real_network() ? from_sandbox(ifname) : from_kernel(ifname);
}

}  // namespace orvik::platform
