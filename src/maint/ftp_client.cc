/*
 * Downloads a file, or lists a directory, over FTP with a blocking control connection whose sends
 * and receives time out. ftp_connect resolves the host and connects within a bounded wait;
 * FtpSession sends commands and keeps unread reply bytes between calls, so each reply() consumes
 * exactly one reply and keeps whatever follows it. open_data tries passive mode on the control
 * peer's address and falls back to active mode with PORT. The transfer command must come next, and
 * only after it does accept_server take the server's connection in active mode. receive streams
 * the data to the output descriptor under a byte cap, and ftp_download deletes the output file
 * unless both the transfer and the close succeeded.
 */
#include "maint/ftp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "maint/dns_lookup.h"
#include "maint/ftp_reply.h"
#include "maint/transfer_url.h"
#include "platform/fd_io.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::maint {
namespace {

using platform::UniqueFd;

std::string dotted(in_addr address) {
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// These timeouts bound each blocking send and receive on the socket, including those in FtpSession
// and receive, which then fail instead of waiting for ever.
void set_timeouts(int fd) {
  timeval tv{kFtpSocketTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// kAtOnce: connect finished without waiting; kRefused: connect failed outright; kFailed: the
// pending connect ended with a socket error; kFcntl: the mode could not be changed.
enum class Connect { kOk, kAtOnce, kRefused, kFailed, kPollError, kTimedOut, kFcntl };

// Connects `fd` to `to` within kFtpConnectTimeoutMs; the socket is blocking
// again afterwards.
Connect connect_within(int fd, const sockaddr_in& to) {
  // The saved flags restore blocking mode on the two success paths.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return Connect::kFcntl;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    ::fcntl(fd, F_SETFL, flags);
    return Connect::kAtOnce;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect; any other error ends the attempt
  // at once.
  if (errno != EINPROGRESS) return Connect::kRefused;
  pollfd p{fd, POLLOUT, 0};
  int ready;
  // A signal restarts the wait with the full timeout again.
  do {
    ready = ::poll(&p, 1, kFtpConnectTimeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Connect::kPollError;
  if (ready == 0) return Connect::kTimedOut;
  int error = 0;
  socklen_t len = sizeof error;
  // Writability only means the attempt finished; SO_ERROR tells whether it succeeded.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0 || error != 0) return Connect::kFailed;
  ::fcntl(fd, F_SETFL, flags);
  return Connect::kOk;
}

// Progress text is flushed at once so the bar updates while the transfer runs.
void show(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The control connection: commands out, replies in.
class FtpSession {
 public:
  explicit FtpSession(int fd) : fd_(fd) {}

  int fd() const { return fd_.get(); }

  // One write of the command's pieces and CR LF.
  bool send(std::string_view verb, std::string_view argument = {}) {
    std::string line;
    line.reserve(verb.size() + argument.size() + 2);
    line.append(verb).append(argument).append("\r\n");
    std::string_view rest = line;
    // A send may take only part of the line; the loop sends the rest, retries on EINTR and gives
    // up on 0 or an error. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    while (!rest.empty()) {
      ssize_t n = ::send(fd_.get(), rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The next reply's last line; nullopt when the server closes, a read times
  // out, or no reply ends within kFtpReplyPendingMax bytes.
  std::optional<std::string> reply() {
    for (;;) {
      // pending_ may already hold the next reply from an earlier read, so it is parsed before
      // reading more; only the consumed bytes are dropped.
      if (auto r = ftp_take_reply(pending_)) {
        std::string line(r->line);
        pending_.erase(0, r->consumed);
        return line;
      }
      // The cap is checked before each read, so the buffer can pass kFtpReplyPendingMax by at most
      // one block before the reply is given up.
      if (pending_.size() > kFtpReplyPendingMax) return std::nullopt;
      char block[kFtpReplyBlock];
      ssize_t n = ::recv(fd_.get(), block, sizeof block, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      pending_.append(block, static_cast<std::size_t>(n));
    }
  }

  // Sends a command and tells whether its reply begins with `code`.
  bool command(std::string_view verb, std::string_view argument, std::string_view code) {
    // last_ is cleared on a failed send, so last_reply() never shows an older command's reply.
    last_ = send(verb, argument) ? reply() : std::nullopt;
    return last_ && ftp_reply_is(*last_, code);
  }
  const std::optional<std::string>& last_reply() const { return last_; }

  bool greeted() {
    last_ = reply();
    return last_ && ftp_reply_is(*last_, "220");
  }

  bool login(std::string_view user, std::string_view password) {
    // 230 means logged in without a password, 331 asks for one, and any other reply ends the
    // login.
    if (command("USER ", user, "230")) return true;
    if (!last_ || !ftp_reply_is(*last_, "331")) return false;
    return command("PASS ", password, "230");
  }

  void quit(bool wait_for_reply) {
    // QUIT is always sent; its reply is read only when wait_for_reply is set.
    if (send("QUIT") && wait_for_reply) reply();
  }

 private:
  UniqueFd fd_;
  std::string pending_;
  std::optional<std::string> last_;
};

// Both addresses must be IPv4: the local one is reused for binding data sockets, the peer's for
// the passive connect and for checking the active one.
bool control_addresses(int control, sockaddr_in& local, sockaddr_in& peer) {
  socklen_t len = sizeof local;
  if (::getsockname(control, reinterpret_cast<sockaddr*>(&local), &len) < 0 || local.sin_family != AF_INET)
    return false;
  len = sizeof peer;
  return ::getpeername(control, reinterpret_cast<sockaddr*>(&peer), &len) == 0 && peer.sin_family == AF_INET;
}

// A TCP socket bound to the control connection's local address, any port.
UniqueFd bound_socket(const sockaddr_in& local) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.ok()) return fd;
  // Binding to the control connection's local address keeps the data connection on the same
  // interface; port 0 lets the kernel pick a free port.
  sockaddr_in any_port = local;
  any_port.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&any_port), sizeof any_port) < 0) return UniqueFd();
  set_timeouts(fd.get());
  return fd;
}

// The data connection: connected at once (passive) or accepted after the
// transfer command (active).
struct DataChannel {
  UniqueFd data;
  UniqueFd listener;
  in_addr server{};

  // data is set in passive mode, listener in active mode, neither when setup failed.
  bool ready() const { return data.ok() || listener.ok(); }

  // Active mode: the server's connection, from the control connection's peer.
  bool accept_server() {
    if (data.ok()) return true;
    pollfd p{listener.get(), POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, kFtpSocketTimeoutSeconds * 1000);
    } while (ready < 0 && errno == EINTR);
    // 0 is a timeout after kFtpSocketTimeoutSeconds seconds.
    if (ready <= 0) return false;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    UniqueFd fd(::accept4(listener.get(), reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC));
    // The listener is closed after one accept whatever its result, so only one connection is ever
    // taken.
    listener.reset();
    // A connection from any host but the control peer is dropped.
    if (!fd.ok() || from.sin_family != AF_INET || from.sin_addr.s_addr != server.s_addr) return false;
    set_timeouts(fd.get());
    data = std::move(fd);
    return true;
  }
};

// Passive mode first: the port of the PASV reply on the control
// connection's peer (the address in the reply is not used, so a server
// cannot send the device to a third host). Then active mode with PORT.
DataChannel open_data(FtpSession& s) {
  DataChannel ch;
  sockaddr_in local{}, peer{};
  if (!control_addresses(s.fd(), local, peer)) return ch;
  ch.server = peer.sin_addr;
  if (s.command("PASV", {}, "227")) {
    if (std::optional<std::uint16_t> port = ftp_passive_port(*s.last_reply())) {
      UniqueFd fd = bound_socket(local);
      sockaddr_in to = peer;
      to.sin_port = htons(*port);
      // A socket or bind failure counts as a failed connect and falls through to active mode.
      Connect c = fd.ok() ? connect_within(fd.get(), to) : Connect::kFailed;
      if (c == Connect::kOk || c == Connect::kAtOnce) {
        ch.data = std::move(fd);
        return ch;
      }
      platform::console_printf("connect to %s:%u failed!\n", dotted(peer.sin_addr).c_str(),
                               static_cast<unsigned>(*port));
    }
  }
  UniqueFd listener = bound_socket(local);
  sockaddr_in mine{};
  socklen_t len = sizeof mine;
  // getsockname gives the port the kernel chose, needed for the PORT argument.
  if (!listener.ok() || ::listen(listener.get(), 0) < 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&mine), &len) < 0)
    return ch;
  // s_addr is in network order, so its bytes in memory order are the address's four numbers; port
  // 50000 goes out as 195,80 (195 * 256 + 80).
  auto* a = reinterpret_cast<const unsigned char*>(&mine.sin_addr.s_addr);
  unsigned port = ntohs(mine.sin_port);
  char argument[64];
  std::snprintf(argument, sizeof argument, "%d,%d,%d,%d,%u,%u", a[0], a[1], a[2], a[3], port >> 8,
                port & 0xff);
  // Without a 200 reply the listener is dropped and ch stays not ready.
  if (s.command("PORT ", argument, "200")) ch.listener = std::move(listener);
  return ch;
}

enum class Received { kWhole, kFailed, kTooLarge };

// Reads the data connection to its end into `out`, at most max_bytes.
Received receive(int data, int out, std::uint64_t max_bytes, std::uint64_t& done,
                 const std::function<void()>& after_block) {
  char block[kFtpDataBlock];
  for (;;) {
    // The data socket's receive timeout makes a stalled server end as kFailed.
    ssize_t n = ::read(data, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Received::kFailed;
    if (n == 0) return Received::kWhole;
    auto size = static_cast<std::uint64_t>(n);
    // Written as done > max_bytes - size so the sum cannot overflow; with max 1000, done 900 and a
    // 200-byte block, 900 > 800 stops it, and that block is never written, so the file never
    // exceeds max_bytes.
    if (size > max_bytes || done > max_bytes - size) return Received::kTooLarge;
    done += size;
    // The callback sees done already updated, before the block is written.
    if (after_block) after_block();
    if (!platform::write_all(out, block, static_cast<std::size_t>(n))) return Received::kFailed;
  }
}

void report_too_large(std::uint64_t max_bytes) {
  platform::console_printf("Download stopped: more than %llu bytes\n",
                           static_cast<unsigned long long>(max_bytes));
}

bool download_into(const FtpUrl& u, std::string_view url, int out, TransferCallback callback,
                   std::uint64_t max_bytes) {
  UniqueFd control = ftp_connect(u.host);
  if (!control.ok()) return false;
  FtpSession s(control.release());
  if (!s.greeted() || !s.login(u.user, u.password)) return false;
  // The reply is read but its code is not checked.
  s.command("TYPE I", {}, "");
  if (!u.dir.empty() && !s.command("CWD ", u.dir, "250")) {
    s.quit(true);
    return false;
  }
  DataChannel ch = open_data(s);
  if (!ch.ready()) {
    s.quit(true);
    return false;
  }
  std::uint64_t total = 0;
  // Without a 213 reply or a readable size, total stays 0 and only receive enforces the cap.
  if (s.command("SIZE ", u.file, "213")) total = ftp_size(*s.last_reply()).value_or(0);
  if (total > max_bytes) {
    report_too_large(max_bytes);
    s.quit(true);
    return false;
  }
  // 125 counts as success too; in active mode the server connects only after this command, which
  // is why accept_server comes last.
  if (!(s.command("RETR ", u.file, "150") || ftp_reply_is(s.last_reply().value_or(""), "125")) ||
      !ch.accept_server()) {
    s.quit(true);
    return false;
  }

  TransferProgress progress = progress_start(u.file, total, platform::monotonic_seconds());
  show(progress_header(progress, url_for_display(url), callback, platform::monotonic_seconds()));
  Received got = receive(ch.data.get(), out, max_bytes, progress.done, [&] {
    show(progress_line(progress, callback, platform::monotonic_seconds()));
  });
  // Closing the data connection lets the server send its completion reply, read below.
  ch.data.reset();
  if (got == Received::kWhole && callback) callback(100);
  show(progress_summary(progress, platform::monotonic_seconds()));
  // After the cap is hit the server's completion reply is not read before QUIT.
  if (got == Received::kTooLarge) {
    report_too_large(max_bytes);
    s.quit(false);
    return false;
  }
  s.reply();
  s.quit(true);
  return got == Received::kWhole;
}

}  // namespace

UniqueFd ftp_connect(std::string_view host) {
  std::string name(host);
  std::uint32_t address = resolve_host(host);
  // resolve_host reports failure as 0.
  if (address == 0) {
    platform::console_printf("Can't resovle the host : %s IP!\n", name.c_str());
    return UniqueFd();
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kFtpPort);
  to.sin_addr.s_addr = address;
  platform::console_printf("\nHost: %s, Inet: %s\n", name.c_str(), dotted(to.sin_addr).c_str());

  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.ok()) return fd;
  // The timeouts are set before connecting, so they also cover the greeting read.
  set_timeouts(fd.get());
  switch (connect_within(fd.get(), to)) {
    case Connect::kOk:
      return fd;
    case Connect::kAtOnce:
      platform::console("connection OK at once");
      return fd;
    case Connect::kFcntl:
      platform::console("fcntl failed");
      return UniqueFd();
    case Connect::kRefused:
      platform::console_printf("Can't connect to HOST: %s!\n", name.c_str());
      return UniqueFd();
    case Connect::kFailed:
      return UniqueFd();
    case Connect::kPollError:
      platform::console("select error");
      return UniqueFd();
    case Connect::kTimedOut:
      platform::console("connect timeout");
      return UniqueFd();
  }
  // Reached only by a value outside the enumeration.
  return UniqueFd();
}

bool ftp_download(std::string_view url, std::string_view dest, TransferCallback callback,
                  std::uint64_t max_bytes) {
  std::optional<FtpUrl> parsed = parse_ftp_url(url);
  if (!parsed) return false;
  std::string path;
  // dest goes through host_path; without it the URL's file name is used relative to the working
  // directory, while "." and ".." leave path empty so the open fails.
  if (!dest.empty()) {
    path = platform::host_path(dest);
  } else if (parsed->file != "." && parsed->file != "..") {
    path = parsed->file;
  }
  UniqueFd out(path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out.ok()) {
    platform::console("Can't open the output file!");
    return false;
  }
  bool whole = download_into(*parsed, url, out.get(), callback, max_bytes);
  // A failed close can mean lost data, so it also counts as an incomplete download.
  if (::close(out.release()) != 0) whole = false;
  // No partial file is left behind.
  if (!whole) ::unlink(path.c_str());
  return whole;
}

bool ftp_probe_dir(std::string_view host, std::string_view dir, std::string_view listing) {
  UniqueFd list;
  if (!listing.empty()) {
    std::string path = platform::host_path(listing);
    list = UniqueFd(path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!list.ok()) {
      platform::console("Can't open the output file!");
      return false;
    }
  }
  UniqueFd control = ftp_connect(host);
  if (!control.ok()) return false;
  FtpSession s(control.release());
  // The probe always logs in anonymously with an empty password.
  if (!s.greeted() || !s.login("anonymous", "")) return false;
  s.command("TYPE I", {}, "");
  if (!dir.empty() && !s.command("CWD ", dir, "250")) {
    s.quit(true);
    return false;
  }
  // Without a listing file the probe ends here, once login and CWD have succeeded.
  if (!list.ok()) {
    s.quit(true);
    return true;
  }
  DataChannel ch = open_data(s);
  // 125 when the server has taken the data connection already, 150 when it
  // is about to: servers answer either, depending on timing.
  if (!ch.ready() || !(s.command("LIST ", dir, "125") || ftp_reply_is(s.last_reply().value_or(""), "150")) ||
      !ch.accept_server()) {
    s.quit(true);
    return false;
  }
  std::uint64_t done = 0;
  // The listing is capped at kFtpListingMax bytes and shows no progress.
  Received got = receive(ch.data.get(), list.get(), kFtpListingMax, done, {});
  ch.data.reset();
  if (got != Received::kWhole) {
    s.quit(false);
    return false;
  }
  s.reply();
  s.quit(true);
  return true;
}

}  // namespace orvik::maint
