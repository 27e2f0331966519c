/*
 * Answers interface queries from the platform's interface records and turns dotted text into
 * network-order values with inet_pton. Only the point-to-point peer comes from the kernel, through
 * an ioctl. set_interface changes an interface by running /sbin/ifconfig once per step: up or down
 * first, then the address, then the netmask. Each address is checked to be a dotted quad before it
 * is passed to a command.
 */
#include "template/state/state_interfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/command_runner.h"
#include "platform/interfaces.h"
#include "platform/paths.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kIfconfig = "/sbin/ifconfig";

// Network-order value of a dotted quad; 0 for "" or anything else.
std::uint32_t parse_ipv4(const std::string& text) {
  in_addr a{};
  if (text.empty() || ::inet_pton(AF_INET, text.c_str(), &a) != 1) return 0;
  return a.s_addr;
}

bool is_dotted_quad(std::string_view text) {
  return parse_ipv4(std::string(text)) != 0 || text == "0.0.0.0";
}

bool run_ifconfig(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> argv(args);
  return platform::run_argv({}, platform::kOutputTruncate, argv) == 0;
}

// The kernel is asked directly because the interface seam carries no peer
// address; the sandbox describes none, so there it is always 0.
std::uint32_t kernel_peer_address(std::string_view name) {
  // IFNAMSIZ includes the terminating NUL, so a name that fills it is refused; the zeroed ifreq
  // supplies the NUL after the copy.
  if (platform::sandboxed() || name.empty() || name.size() >= IFNAMSIZ) return 0;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  ifreq req{};
  std::memcpy(req.ifr_name, name.data(), name.size());
  std::uint32_t peer = 0;
  if (::ioctl(fd, SIOCGIFDSTADDR, &req) == 0) {
    sockaddr_in sin{};
    // Copied out rather than cast, so the destination is read as a sockaddr_in without aliasing
    // the ifreq union.
    std::memcpy(&sin, &req.ifr_dstaddr, sizeof sin);
    peer = sin.sin_addr.s_addr;
  }
  ::close(fd);
  return peer;
}

}  // namespace

std::uint32_t interface_address(std::string_view name) {
  return parse_ipv4(platform::interface_address(name).ipv4);
}

std::uint32_t interface_netmask(std::string_view name) {
  return parse_ipv4(platform::interface_address(name).netmask);
}

std::uint32_t interface_peer_address(std::string_view name) { return kernel_peer_address(name); }

std::string interface_address_text(std::string_view name) {
  std::string text = platform::interface_address(name).ipv4;
  return parse_ipv4(text) != 0 ? text : std::string();
}

std::string interface_mac(std::string_view name) {
  std::string mac = platform::interface_address(name).mac;
  // Each byte is cast to unsigned char first, because toupper on a negative char is undefined.
  for (char& c : mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return mac;
}

bool set_interface(std::string_view name, InterfaceMode mode, std::string_view address,
                   std::string_view mask) {
  // Each step needs the one before it; the first failure ends the change.
  if (mode == InterfaceMode::kUp && !run_ifconfig({kIfconfig, name, "up"})) return false;
  if (mode == InterfaceMode::kDown && !run_ifconfig({kIfconfig, name, "down"})) return false;
  if (!address.empty() && !(is_dotted_quad(address) && run_ifconfig({kIfconfig, name, address}))) {
    return false;
  }
  if (!mask.empty() &&
      !(is_dotted_quad(mask) && run_ifconfig({kIfconfig, name, "netmask", mask}))) {
    return false;
  }
  return true;
}

}  // namespace orvik::template_
