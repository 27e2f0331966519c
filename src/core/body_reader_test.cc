/*
 * Checks read_form_line for each of the three readers. A successful read must return the expected
 * cut of the line, leave the stream exactly at the declared end with the body length at 0, and
 * write nothing to the console. An empty input must give nullopt, raise the reject flag and write
 * the reader's own message.
 */
#include "core/body_reader.h"

#include <string>
#include <vector>

#include "core/body_stream_test.h"
#include "core/request_context.h"
#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

class ReadFormLine : public testing::TextSandbox {
 protected:
  // request() is shared by every test, so the flag and the length are reset before and after each
  // one.
  void SetUp() override {
    TextSandbox::SetUp();
    request().request_rejected = false;
    request().body_length = 0;
  }
  void TearDown() override {
    request().request_rejected = false;
    request().body_length = 0;
    TextSandbox::TearDown();
  }
};

TEST_F(ReadFormLine, ReadsOneLineWithinTheBufferAndDrainsTheRest) {
  struct Row {
    const char* name;
    const FormLineReader& reader;
    std::string body;
    long long declared;
    std::string line;
  };
  const std::string big(40000, 'x');
  // Examples: 40000 bytes against a 32767-byte buffer keep 32766; func.cgi's 255 keeps 254, and a
  // 254-byte body fits whole; a declared length of 3 ends "a=1&b=2" after "a=1".
  const Row rows[] = {
      {"whole body", kPostApply, "submit_flag=wlan&ssid=Home", 26, "submit_flag=wlan&ssid=Home"},
      {"stops after the line feed", kPostApply, "a=1\nb=2&c=3", 11, "a=1\n"},
      {"declared length ends the line", kPostApply, "a=1&b=2", 3, "a=1"},
      {"apply.cgi cut at 32766", kPostApply, big, 40000, big.substr(0, 32766)},
      {"recover.cgi cut at 32766", kPostRecover, big, 40000, big.substr(0, 32766)},
      {"func.cgi cut at 254", kPostFunc, big.substr(0, 300), 300, big.substr(0, 254)},
      {"func.cgi line of exactly 254", kPostFunc, big.substr(0, 254), 254, big.substr(0, 254)},
      {"NUL bytes are kept", kPostApply, std::string("a=\0b", 4), 4, std::string("a=\0b", 4)},
  };
  for (const Row& row : rows) {
    testing::BodyStream in(row.body);
    request().body_length = row.declared;
    std::optional<std::string> line = read_form_line(in.get(), row.declared, row.reader);
    ASSERT_TRUE(line) << row.name;
    EXPECT_EQ(*line, row.line) << row.name;
    // Drained to the declared end, never beyond it.
    EXPECT_EQ(in.position(), row.declared) << row.name;
    EXPECT_EQ(request().body_length, 0) << row.name;
    EXPECT_FALSE(request().request_rejected) << row.name;
  }
  // Successful reads write nothing to the console.
  EXPECT_TRUE(take_console().empty());
}

TEST_F(ReadFormLine, NothingToReadRejectsTheRequestWithTheReadersMessage) {
  struct Row {
    const char* name;
    const FormLineReader& reader;
    long long declared;
    std::string console;
  };
  // The recover row declares 10 bytes over an empty stream, so the end of input, not the length,
  // yields the empty read.
  const Row rows[] = {
      {"apply.cgi, empty body", kPostApply, 0, "Error: post_apply, not get post_buf."},
      {"recover.cgi, input ends at once", kPostRecover, 10, "Error: post_apply, not get post_buf."},
      {"func.cgi, empty body", kPostFunc, 0, "Error: post_func, can not get post buf. "},
  };
  for (const Row& row : rows) {
    testing::BodyStream in("");
    // The flag is reset for each row, since each row must raise it on its own.
    request().request_rejected = false;
    EXPECT_FALSE(read_form_line(in.get(), row.declared, row.reader)) << row.name;
    EXPECT_TRUE(request().request_rejected) << row.name;
    EXPECT_EQ(take_console(), std::vector<std::string>{row.console}) << row.name;
  }
}

}  // namespace
}  // namespace orvik::core
