/*
 * Changes network interfaces through ioctl calls on a short-lived IPv4 datagram socket. It sets
 * the up and promiscuous flags by read-modify-write of the flag word, and sets the IPv4 address
 * and mask. When real_network() is false nothing is touched: a change is journaled as an interface
 * call and reported as done, and the lookups give 0 or nullopt. Socket and ioctl failures on the
 * change paths go to the console with the errno text.
 */
#include "platform/interface_control.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/command_runner.h"
#include "platform/console.h"
#include "platform/real_network.h"
#include "platform/unique_fd.h"

namespace orvik::platform {
namespace {

bool record(std::string_view ifname, std::string_view change, std::string_view a = {},
            std::string_view b = {}) {
  std::array<std::string_view, 4> parts{ifname, change, a, b};
  std::size_t n = b.empty() ? (a.empty() ? 2 : 3) : 4;
  journal_call("interface", std::span<const std::string_view>(parts.data(), n));
  // Always true, so sandbox changes count as successful.
  return true;
}

void report(const char* what) { console_printf("%s: %s", what, std::strerror(errno)); }

// An ifreq naming the interface; false when the name does not fit.
bool name_request(std::string_view ifname, ifreq& req) {
  req = ifreq{};
  // The name must leave room for the terminating NUL within IFNAMSIZ; the zeroed request supplies
  // that NUL.
  if (ifname.empty() || ifname.size() >= IFNAMSIZ) return false;
  std::memcpy(req.ifr_name, ifname.data(), ifname.size());
  return true;
}

UniqueFd control_socket() {
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.ok()) report("socket");
  return fd;
}

bool change_flag(std::string_view ifname, short flag, bool on) {
  ifreq req;
  if (!name_request(ifname, req)) return false;
  UniqueFd fd = control_socket();
  if (!fd.ok()) return false;
  // Reading the current flags first keeps every other flag when one flag is set or cleared.
  if (::ioctl(fd.get(), SIOCGIFFLAGS, &req) != 0) {
    report("ioctl");
    return false;
  }
  if (on) req.ifr_flags = static_cast<short>(req.ifr_flags | flag);
  else req.ifr_flags = static_cast<short>(req.ifr_flags & ~flag);
  if (::ioctl(fd.get(), SIOCSIFFLAGS, &req) != 0) {
    report("ioctl");
    return false;
  }
  return true;
}

// The request is taken by value, so each call fills its own copy and the caller's named request
// can be reused for the mask.
bool set_address(int fd, ifreq req, unsigned long request, std::string_view text) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  // Text that is not a dotted IPv4 address fails here without a console message.
  if (::inet_pton(AF_INET, std::string(text).c_str(), &sin.sin_addr) != 1) return false;
  // ifr_addr shares the request's union with the netmask field, so the same layout serves both
  // SIOCSIFADDR and SIOCSIFNETMASK.
  std::memcpy(&req.ifr_addr, &sin, sizeof sin);
  if (::ioctl(fd, request, &req) != 0) {
    report("ioctl");
    return false;
  }
  return true;
}

}  // namespace

bool interface_set_up(std::string_view ifname, bool up) {
  if (!real_network()) return record(ifname, up ? "up" : "down");
  return change_flag(ifname, IFF_UP, up);
}

bool interface_set_promiscuous(std::string_view ifname, bool on) {
  if (!real_network()) return record(ifname, on ? "promisc-on" : "promisc-off");
  return change_flag(ifname, IFF_PROMISC, on);
}

bool interface_set_ipv4(std::string_view ifname, std::string_view address, std::string_view mask) {
  if (!real_network()) return record(ifname, "address", address, mask);
  ifreq req;
  if (!name_request(ifname, req)) return false;
  UniqueFd fd = control_socket();
  if (!fd.ok()) return false;
  // The address is set before the mask; when the address fails, the mask is left untouched.
  if (!set_address(fd.get(), req, SIOCSIFADDR, address)) return false;
  // The kernel has no mask to set once the address is gone.
  if (address == "0.0.0.0") return true;
  return set_address(fd.get(), req, SIOCSIFNETMASK, mask);
}

int interface_index(std::string_view ifname) {
  // if_nametoindex also answers 0 for an unknown interface, so callers see one value for every
  // failure.
  if (!real_network() || ifname.empty() || ifname.size() >= IFNAMSIZ) return 0;
  return static_cast<int>(::if_nametoindex(std::string(ifname).c_str()));
}

std::optional<MacBytes> interface_hw_address(std::string_view ifname) {
  if (!real_network()) return std::nullopt;
  ifreq req;
  if (!name_request(ifname, req)) return std::nullopt;
  // A plain socket rather than control_socket, so a failure here prints nothing.
  UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.ok() || ::ioctl(fd.get(), SIOCGIFHWADDR, &req) != 0) return std::nullopt;
  MacBytes mac{};
  // Copies mac.size() bytes from the start of the hardware address.
  std::memcpy(mac.data(), req.ifr_hwaddr.sa_data, mac.size());
  return mac;
}

}  // namespace orvik::platform
