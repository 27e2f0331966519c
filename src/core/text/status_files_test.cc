/*
 * Tests the status file helpers on files written into the sandbox's host tree. They cover line
 * ends and limits for reads, truncation for writes, the 4-byte code format and the 0666 mode of
 * code files.
 */
#include "core/text/status_files.h"

#include <sys/stat.h>

#include <cstring>

#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

using StatusFiles = testing::TextSandbox;

TEST_F(StatusFiles, ReadFirstLineStopsAtLineEndsAndTheLimit) {
  struct Row {
    const char* name;
    std::string content;
    std::string first_line;
  };
  // Each row is written to the same file in turn and its first line is compared.
  const Row rows[] = {
      {"plain", "idle", "idle"},
      {"lf", "1\nignored", "1"},
      {"crlf", "done\r\nignored", "done"},
      {"lone cr", "a\rb", "a"},
      {"empty first line", "\nsecond", ""},
      {"empty file", "", ""},
      {"nul ends the text", std::string("x\0y", 3), "x"},
      {"utf-8 kept", "Caf\xc3\xa9\n", "Caf\xc3\xa9"},
      {"exactly the limit", std::string(kFirstLineMax, 'a') + "\n", std::string(kFirstLineMax, 'a')},
      {"cut at the limit", std::string(kFirstLineMax + 100, 'b'), std::string(kFirstLineMax, 'b')},
  };
  for (const Row& row : rows) {
    write_host_file("/tmp/state", row.content);
    EXPECT_EQ(read_first_line("/tmp/state"), row.first_line) << row.name;
  }
}

TEST_F(StatusFiles, ReadFileHeadReadsUpToItsLimit) {
  struct Row {
    const char* name;
    std::size_t content_size;
    std::size_t max;
    std::size_t expected_size;
  };
  // Sizes around the 4 KiB read chunk.
  const Row rows[] = {
      {"shorter than the limit", 10, 100, 10},
      {"cut at the limit", 100, 10, 10},
      {"empty file", 0, 10, 0},
      {"several chunks", 10000, 20000, 10000},
      {"cut inside a later chunk", 10000, 5000, 5000},
      {"exactly one chunk", 4096, 4096, 4096},
  };
  for (const Row& row : rows) {
    std::string content(row.content_size, 'x');
    // Changing letters mean a chunk placed wrong would show up as different bytes.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    write_host_file("/tmp/state", content);
    std::optional<std::string> head = read_file_head("/tmp/state", row.max);
    ASSERT_TRUE(head) << row.name;
    EXPECT_EQ(*head, content.substr(0, row.expected_size)) << row.name;
  }
  // A missing file gives nullopt here, where read_first_line gives "".
  EXPECT_FALSE(read_file_head("/tmp/none", 10));
}

TEST_F(StatusFiles, MissingOrUnreachableFilesReadAsEmptyAndZero) {
  EXPECT_EQ(read_first_line("/tmp/none"), "");
  EXPECT_EQ(read_status_code("/tmp/none"), 0);
  // Outside the root: refused by the path mapping, never opened on the host.
  EXPECT_EQ(read_first_line("/../../etc/hostname"), "");
  // Writes outside the root are refused as well, for both kinds of file.
  EXPECT_FALSE(write_text_file("x", "/../outside"));
  EXPECT_FALSE(write_status_code("/../outside", 1));
}

TEST_F(StatusFiles, WriteTextFileTruncatesAndAddsNoLineEnd) {
  write_host_file("/tmp/mark", "a much longer old content\n");
  ASSERT_TRUE(write_text_file("1", "/tmp/mark"));
  EXPECT_EQ(read_host_file("/tmp/mark"), "1");
  // An empty text truncates the file to nothing and still reports success.
  ASSERT_TRUE(write_text_file("", "/tmp/mark"));
  EXPECT_EQ(read_host_file("/tmp/mark"), "");
  // O_CREAT makes no directories, so a missing directory fails the open.
  EXPECT_FALSE(write_text_file("1", "/tmp/no/such/dir"));
}

TEST_F(StatusFiles, StatusCodeIsFourNativeBytes) {
  // -1 and 0x7fffffff cover the sign bit and the largest value.
  for (int value : {0, 1, -1, 4242, 0x7fffffff}) {
    ASSERT_TRUE(write_status_code("/tmp/code", value));
    std::string bytes = read_host_file("/tmp/code");
    ASSERT_EQ(bytes.size(), 4u);
    int stored;
    std::memcpy(&stored, bytes.data(), 4);
    EXPECT_EQ(stored, value);
    EXPECT_EQ(read_status_code("/tmp/code"), value);
  }
}

TEST_F(StatusFiles, StatusCodeReadsOnlyWholeCodes) {
  int seven = 7;
  // The four bytes of 7 in native order: 3 of them read as 0, and trailing bytes after all 4 are
  // ignored.
  std::string four(reinterpret_cast<const char*>(&seven), 4);
  write_host_file("/tmp/code", four.substr(0, 3));
  EXPECT_EQ(read_status_code("/tmp/code"), 0);
  write_host_file("/tmp/code", four + "trailing");
  EXPECT_EQ(read_status_code("/tmp/code"), 7);
}

TEST_F(StatusFiles, StatusCodeFileIsSharedMode) {
  // A umask of 022 would leave 0644 without the fchmod. It is restored before any assertion, so a
  // failure cannot return with it changed.
  mode_t old = ::umask(022);
  bool written = write_status_code("/tmp/code", 3);
  ::umask(old);
  ASSERT_TRUE(written);
  struct stat st {};
  ASSERT_EQ(::stat(host("/tmp/code").c_str(), &st), 0);
  // The mask drops the file type bits and keeps only the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0666u);
}

}  // namespace
}  // namespace orvik::core
