/*
 * Resolves an IPv4 host name by sending UDP queries to the name servers listed in resolv.conf.
 * resolve_host returns a dotted address directly; otherwise dns_lookup reads the servers, opens
 * one datagram socket and asks each server up to kDnsAttemptsPerServer times. It takes the first
 * address answer. Queries are built and replies checked by dns_message. Each failing path returns
 * 0.
 */
#include "maint/dns_lookup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <string>

#include "maint/dns_message.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/unique_fd.h"

namespace orvik::maint {
namespace {

// resolv.conf is a few lines; more than this is not read.
constexpr std::size_t kResolvConfMax = 16 * 1024;

// Reads in 4 KiB chunks until end of file or until at least kResolvConfMax bytes are held, so the
// text can pass the limit by up to one chunk. A file that cannot be opened gives an empty string.
std::string read_resolv_conf() {
  std::string text;
  platform::UniqueFd fd(::open(platform::host_path(kResolvConf).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return text;
  char buf[4096];
  while (text.size() < kResolvConfMax) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

using Clock = std::chrono::steady_clock;

// One query to one server and the wait for its reply. Replies that are not
// from that server's port 53 or do not answer this query are ignored.
DnsAnswer ask(int fd, const sockaddr_in& server, std::string_view name) {
  // A random id ties the reply to this query; if no random bytes are available, nothing is sent.
  std::uint16_t id = 0;
  if (!platform::fill_random(&id, sizeof id)) return {};
  std::vector<std::uint8_t> query = dns_query(id, name);
  if (query.empty()) return {};
  if (::sendto(fd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&server),
               sizeof server) < 0)
    return {};
  // One deadline covers the whole wait, so ignored datagrams do not lengthen it. The time left is
  // recomputed before each poll.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDnsReplyWaitMs);
  std::uint8_t reply[kDnsMessageMax];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ssize_t n = ::recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &from_len);
    // A failed receive just loops; the deadline still ends the wait.
    if (n < 0) continue;
    // Only a datagram from the queried server's address and port is passed on to the reply check.
    if (from_len != sizeof from || from.sin_family != AF_INET ||
        from.sin_addr.s_addr != server.sin_addr.s_addr || from.sin_port != server.sin_port)
      continue;
    DnsAnswer answer = dns_answer({reply, static_cast<std::size_t>(n)}, query);
    // A kNotOurs reply keeps the wait going; any other verdict ends this attempt with that answer.
    if (answer.verdict != DnsVerdict::kNotOurs) return answer;
  }
}

}  // namespace

std::vector<std::string> name_servers(std::string_view text) {
  std::vector<std::string> servers;
  while (!text.empty() && servers.size() < kNameServersMax) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.starts_with("nameserver")) continue;
    std::size_t digit = 0;
    while (digit < line.size() && !std::isdigit(static_cast<unsigned char>(line[digit]))) ++digit;
    std::string_view server = line.substr(digit, kNameServerTextMax);
    while (!server.empty() && std::isspace(static_cast<unsigned char>(server.back()))) server.remove_suffix(1);
    servers.emplace_back(server);
  }
  return servers;
}

std::uint32_t resolve_host(std::string_view name) {
  std::string text(name);
  in_addr address{};
  // A dotted IPv4 literal is returned in network byte order without any query.
  if (::inet_pton(AF_INET, text.c_str(), &address) == 1) return address.s_addr;
  return dns_lookup(name);
}

std::uint32_t dns_lookup(std::string_view name) {
  std::vector<std::string> servers = name_servers(read_resolv_conf());
  if (servers.empty()) {
    platform::console("DNS-LOOKUP: no dns server address in /tmp/resolv.conf");
    return 0;
  }
  platform::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.ok()) return 0;
  for (const std::string& server_text : servers) {
    platform::console_printf("DNS-LOOKUP dns : %s", server_text.c_str());
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(kDnsPort);
    // An entry that is not an IPv4 address is skipped without a query.
    if (::inet_pton(AF_INET, server_text.c_str(), &server.sin_addr) != 1) continue;
    // Each attempt uses a fresh id. A timeout or a non-address verdict moves on to the next
    // attempt, then to the next server.
    for (int attempt = 0; attempt < kDnsAttemptsPerServer; ++attempt) {
      DnsAnswer answer = ask(fd.get(), server, name);
      if (answer.verdict == DnsVerdict::kAddress) return answer.address;
    }
  }
  return 0;
}

}  // namespace orvik::maint
