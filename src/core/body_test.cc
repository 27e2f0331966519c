#include "core/body.h"

#include <gtest/gtest.h>

#include <string>

#include "core/body_stream_test.h"
#include "core/request_context.h"

namespace orvik::core {
namespace {

// Draining takes the declared length and no more, so nothing past the body
// is consumed; a short stream leaves the rest of the count.
TEST(DrainBody, ReadsExactlyTheDeclaredLengthOrToTheEnd) {
  struct Row {
    const char* name;
    std::size_t stream_size;
    long long declared;
    long expected_position;
    long long expected_left;
  };
  const Row rows[] = {
      {"longer stream", 10000, 4097, 4097, 0},
      {"whole stream", 5000, 5000, 5000, 0},
      {"stream ends early", 3, 10, 3, 7},
      {"nothing declared", 10, 0, 0, 0},
  };
  for (const Row& row : rows) {
    testing::BodyStream in(std::string(row.stream_size, 'x'));
    request().body_length = row.declared;
    drain_body(in.get());
    EXPECT_EQ(in.position(), row.expected_position) << row.name;
    EXPECT_EQ(request().body_length, row.expected_left) << row.name;
  }
  request().body_length = 0;
}

TEST(BodyInput, LinesStopAfterLineFeedAtTheLimitAndAtTheDeclaredEnd) {
  testing::BodyStream in("first\nsecond line\nthird");
  BodyInput body(in.get(), 21, "test", 1);
  std::string line;
  EXPECT_EQ(body.read_line(line, 255), 6u);
  EXPECT_EQ(line, "first\n");
  line.clear();
  EXPECT_EQ(body.read_line(line, 4), 4u);
  EXPECT_EQ(line, "seco");
  line.clear();
  EXPECT_EQ(body.read_line(line, 255), 8u);
  EXPECT_EQ(line, "nd line\n");
  line.clear();
  // The declared length ends inside "third".
  EXPECT_EQ(body.read_line(line, 255), 3u);
  EXPECT_EQ(line, "thi");
  EXPECT_EQ(body.read_line(line, 255), 0u);
  EXPECT_EQ(body.remaining(), 0);
  EXPECT_EQ(in.position(), 21);
}

}  // namespace
}  // namespace orvik::core
