// What the FTP client reads from a server's control connection: replies and
// the numbers inside them. Pure functions over text, so they can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik::maint {

// Control replies are read in blocks of this size.
inline constexpr std::size_t kFtpReplyBlock = 2047;
// Text waiting for the end of one reply; more than this ends the session.
inline constexpr std::size_t kFtpReplyPendingMax = 8 * 1024;

struct FtpReply {
  std::string_view line;   // the reply's last line, "NNN text", without CR LF
  std::size_t consumed;    // bytes of the input the whole reply takes
};

// The first complete reply at the start of `pending`: lines up to and
// including the first that begins with three digits and a blank (or is just
// three digits); the lines before it (a multi-line reply's) are part of it.
// nullopt while no such line has ended with a line feed.
std::optional<FtpReply> ftp_take_reply(std::string_view pending);

// True when the reply begins with `code` ("230").
bool ftp_reply_is(std::string_view reply, std::string_view code);

// The data port of a "227" reply: from its fourth character, the first digit
// starts six decimal numbers (each 0-255) separated by one non-digit; the
// last two are the port, high byte first. The address (the first four) is
// checked but not used: the data connection goes to the control connection's
// peer. nullopt when the reply is not such.
std::optional<std::uint16_t> ftp_passive_port(std::string_view reply);

// The size of a "213" reply (decimal after the code), nullopt otherwise.
std::optional<std::uint64_t> ftp_size(std::string_view reply);

}  // namespace orvik::maint
