/*
 * Checks the reply parsers against fixed text: replies that arrive together, multi-line and
 * unterminated replies, well-formed and malformed 227 number lists, and 213 sizes including one
 * too long to parse.
 */
#include "maint/ftp_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvik::maint {
namespace {

TEST(FtpReply, TakesOneReplyAtATime) {
  // A fast server's 150 and 226 arrive together; each is its own reply.
  std::string pending = "150 Opening data connection.\r\n226 Transfer complete.\r\n";
  auto first = ftp_take_reply(pending);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->line, "150 Opening data connection.");
  // Dropping the consumed bytes must leave exactly the second reply at the front.
  pending.erase(0, first->consumed);
  auto second = ftp_take_reply(pending);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->line, "226 Transfer complete.");
  // consumed includes the trailing CR LF, so the second reply uses up all that remains.
  EXPECT_EQ(second->consumed, pending.size());
}

TEST(FtpReply, MultiLineAndIncomplete) {
  struct Case {
    std::string pending;
    std::optional<std::string> line;
  };
  // A lone "230-" line is only a continuation, "2x0" is not three digits, and the "noise" line is
  // swallowed into the reply that follows it.
  const Case cases[] = {
      {"230-Welcome\r\n230-to the host\r\n230 Logged in.\r\n", "230 Logged in."},
      {"220 ready\n", "220 ready"},
      {"200\r\n", "200"},
      {"230-Welcome\r\n", std::nullopt},
      {"220 ready", std::nullopt},  // no line end yet
      {"22", std::nullopt},
      {"", std::nullopt},
      {"2x0 odd\r\n", std::nullopt},
      {"noise\r\n331 Password?\r\n", "331 Password?"},
  };
  for (const Case& c : cases) {
    auto r = ftp_take_reply(c.pending);
    if (!c.line) {
      EXPECT_FALSE(r) << c.pending;
      continue;
    }
    ASSERT_TRUE(r) << c.pending;
    EXPECT_EQ(std::string(r->line), *c.line);
  }
}

TEST(FtpReply, PassivePort) {
  struct Case {
    const char* reply;
    std::optional<std::uint16_t> port;
  };
  // The first case gives 117 * 256 + 48 = 30000; the "=" before the numbers shows that any
  // non-digit lead-in is skipped.
  const Case cases[] = {
      {"227 Entering Passive Mode (127,0,0,1,117,48).", 117 * 256 + 48},
      {"227 Entering passive mode 10,1,2,3,0,21", 21},
      {"227 =192,168,1,1,255,255", 65535},
      {"227 (127,0,0,1,300,1)", std::nullopt},    // a number above 255
      {"227 (256,0,0,1,1,1)", std::nullopt},
      {"227 (127,0,0,1,1)", std::nullopt},        // five numbers
      {"227 (127,0,0,1,1,)", std::nullopt},
      {"227 (127,,0,0,1,1,1)", std::nullopt},     // separators are one character
      {"227 (0127,0,0,1,1,1)", std::nullopt},     // more than three digits
      {"500 PASV not understood", std::nullopt},
      {"227", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ftp_passive_port(c.reply), c.port) << c.reply;
}

TEST(FtpReply, Size) {
  EXPECT_EQ(ftp_size("213 123456"), 123456u);
  EXPECT_EQ(ftp_size("213 0"), 0u);
  // Twenty digits exceed the nineteen that ftp_size accepts.
  EXPECT_EQ(ftp_size("213 99999999999999999999"), std::nullopt);
  EXPECT_EQ(ftp_size("213 "), std::nullopt);
  EXPECT_EQ(ftp_size("550 No such file."), std::nullopt);
}

}  // namespace
}  // namespace orvik::maint
