/*
 * Tests for get_postfile and language_region_code, driven by tables of bodies. Each body is fed
 * through testing::BodyStream with a declared length, and each row checks the result, the saved
 * file (or that none was created), that the stream was read exactly to the declared length, and
 * that the request's body length ends at 0. One test shifts the delimiter and a near match across
 * chunk edges. GeneratedUpload supplies a 40 MiB body through a cookie stream without holding it
 * in memory, and it records how far the saved file lags behind the data handed out. The Upload
 * fixture resets the request's body length around each test.
 */
#include "core/upload.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/body_stream_test.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

// The device path given to get_postfile; saved() and forget_saved() reach the same file through
// host().
constexpr std::string_view kSaved = "/tmp/upload.img";
const std::string kBoundary = "------OrvikFormBoundary7MA4YW";
// The saved data ends where these bytes begin, so they are never part of the file.
const std::string kDelimiter = "\r\n" + kBoundary;
const std::string kHeaders =
    "Content-Disposition: form-data; name=\"mtenFWUpload\"; filename=\"ZT640-V1.0.2.16.img\"\r\n"
    "Content-Type: application/octet-stream\r\n";

// A whole upload body around `data`, closed as browsers close it.
std::string upload_body(std::string_view data) {
  // The layout is the boundary line, the part headers, the empty line that ends them, the data,
  // the delimiter and the closing "--". For upload_body("abc") the saved file is exactly "abc".
  return kBoundary + "\r\n" + kHeaders + "\r\n" + std::string(data) + kDelimiter + "--\r\n";
}

class Upload : public testing::TextSandbox {
 protected:
  void SetUp() override {
    TextSandbox::SetUp();
    // Every row asserts that body_length ends at 0, so it starts at 0 and cannot carry over from
    // an earlier test.
    request().body_length = 0;
  }
  void TearDown() override {
    request().body_length = 0;
    TextSandbox::TearDown();
  }

  // The saved file, or nullopt when none was created.
  std::optional<std::string> saved() const {
    // nullopt is kept apart from an empty string: the "empty file" row expects "", while rows that
    // fail before the data expect no file at all.
    if (!std::filesystem::exists(host(std::string(kSaved)))) return std::nullopt;
    return read_host_file(std::string(kSaved));
  }
  // Called before each row, so a file left by the previous row cannot pass for this row's result.
  void forget_saved() const { std::filesystem::remove(host(std::string(kSaved))); }
};

TEST_F(Upload, SavesTheFirstFilePartUpToTheDelimiter) {
  struct Row {
    const char* name;
    std::string body;
    int result;
    std::optional<std::string> file;
    // A non-negative value cuts the stream short of the body, as in the row that declares only the
    // head, CR LF and five data bytes.
    long long declared = -1;  // the body's size when negative
  };
  const std::string head = kBoundary + "\r\n" + kHeaders;
  // The length 12 is given explicitly, so the constructor keeps the NUL instead of stopping at it.
  const std::string binary("IMAGE\0\xff DATA", 12);
  // A boundary line longer than the line buffer gives the longest delimiter.
  const std::string wide_boundary(300, 'w');
  // 300 characters is more than the 256-byte line buffer holds.
  const std::string wide_head = wide_boundary + "\r\n" + kHeaders + "\r\n";
  const std::string wide_tail = "\r\n" + wide_boundary + "--\r\n";
  // This is CR LF and the first 254 boundary characters, 256 bytes in all. Data ending with it
  // must still be saved as data.
  const std::string wide_near = "\r\n" + wide_boundary.substr(0, kUploadLineBuffer - 2);
  // Each row gives the body, the expected result and file, and optionally the declared length. A
  // bare line feed before the boundary makes no delimiter, so that row saves everything and
  // returns -1. The row with a declared length stops after "01234": the file keeps those five
  // bytes and the result is -1.
  const Row rows[] = {
      {"plain part", upload_body(binary), 0, binary},
      {"empty file", upload_body(""), 0, ""},
      {"CR LF lines before the boundary", "\r\n\r\n" + upload_body("abc"), 0, "abc"},
      {"line feeds alone end header lines",
       kBoundary + "\nContent-Type: text/plain\n\nabc" + kDelimiter + "--", 0, "abc"},
      {"a line feed and the whole boundary inside the data", upload_body("a\n" + kBoundary + "b"), 0,
       "a\n" + kBoundary + "b"},
      {"a closing line after a bare line feed is no delimiter", head + "\r\nab\n" + kBoundary + "--\n",
       -1, "ab\n" + kBoundary + "--\n"},
      {"CR LF and the boundary's first characters are data",
       upload_body("x\r\n" + kBoundary.substr(0, 12) + "y"), 0, "x\r\n" + kBoundary.substr(0, 12) + "y"},
      {"data ends with the delimiter but its last byte",
       upload_body("x" + kDelimiter.substr(0, kDelimiter.size() - 1)), 0,
       "x" + kDelimiter.substr(0, kDelimiter.size() - 1)},
      {"a CR that breaks a match starts the next one", upload_body("\r\r\n\r\r\r"), 0, "\r\r\n\r\r\r"},
      // The delimiter "\r\n--x\r--y" begins again at the CR that broke the
      // first, partial match.
      {"overlapping restart inside the boundary", "--x\r--y\r\n\r\nQ\r\n--x\r\n--x\r--y--", 0,
       "Q\r\n--x"},
      {"boundary line longer than the line buffer", wide_head + "abc" + wide_tail, 0, "abc"},
      {"longest delimiter, data ending one byte short of it", wide_head + "z" + wide_near + wide_tail, 0,
       "z" + wide_near},
      {"firmware header line begins the data",
       head + "device:ZT640 hw:1\r\nIMAGE" + kDelimiter + "--", 0, "device:ZT640 hw:1\r\nIMAGE"},
      {"firmware header line followed at once by the delimiter",
       head + "device:ZT640" + kDelimiter + "--", 0, "device:ZT640"},
      {"only the first part is saved",
       upload_body("one") + "Content-Disposition: form-data; name=\"b\"\r\n\r\ntwo" + kDelimiter + "--",
       0, "one"},
      {"no closing delimiter: the file holds what arrived",
       head + "\r\nPARTIAL" + kDelimiter.substr(0, 7), -1, "PARTIAL" + kDelimiter.substr(0, 7)},
      {"declared length ends inside the data", upload_body("0123456789"), -1, "01234",
       static_cast<long long>(head.size() + 2 + 5)},
      {"body ends in the part headers", head, -1, std::nullopt},
      {"body ends with the empty line", head + "\r\n", -1, std::nullopt},
      {"firmware header line ends the body", head + "device:ZT640\r\n", -1, std::nullopt},
      {"only empty lines", "\r\n\r\n\r\n", -1, std::nullopt},
      {"empty body", "", -1, std::nullopt},
  };
  for (const Row& row : rows) {
    forget_saved();
    testing::BodyStream in(row.body);
    // For example, in the "declared length ends inside the data" row, declared is head.size() + 2
    // + 5.
    long long declared = row.declared < 0 ? static_cast<long long>(row.body.size()) : row.declared;
    request().body_length = declared;
    EXPECT_EQ(get_postfile(kSaved, in.get(), declared), row.result) << row.name;
    EXPECT_EQ(saved(), row.file) << row.name;
    // Whatever happened, the declared body was read to its end, and no further.
    EXPECT_EQ(in.position(), declared) << row.name;
    // The body length follows what the stream still holds, so it is 0 once the declared body is
    // drained.
    EXPECT_EQ(request().body_length, 0) << row.name;
  }
}

// The stream is read in chunks; the delimiter, or a near match of it, may
// straddle any chunk edge.
TEST_F(Upload, DelimiterIsFoundAcrossEveryChunkEdge) {
  // Unlike the head in the first test, this one includes the empty line, so the filler begins the
  // data.
  const std::string head = kBoundary + "\r\n" + kHeaders + "\r\n";
  // Only the final byte differs, so a match runs through the whole delimiter before it fails.
  const std::string near = kDelimiter.substr(0, kDelimiter.size() - 1) + "!";
  for (std::size_t edge : {std::size_t{4096}, std::size_t{8192}}) {
    for (std::size_t k = 0; k <= kDelimiter.size() + 1; ++k) {
      for (bool near_match : {false, true}) {
        // The data starts at head.size(), so the filler ends at edge - k. The delimiter, or the
        // near match, then starts k bytes before the edge; for k = 0 it starts exactly at 4096 or
        // 8192.
        std::size_t filler = edge - k - head.size();
        std::string data = std::string(filler, 'd') + (near_match ? near + "tail" : "");
        forget_saved();
        std::string body = upload_body(data);
        testing::BodyStream in(body);
        EXPECT_EQ(get_postfile(kSaved, in.get(), static_cast<long long>(body.size())), 0)
            << edge << " " << k << " " << near_match;
        EXPECT_EQ(saved(), data) << edge << " " << k << " " << near_match;
      }
    }
  }
}

// A body with the short boundary "--B" carries one part header per row. Only a filename= value
// ending in ".torrent" sets torrent_real_name. That name is the part after a backslash path, cut
// to 99 characters, with or without quotes. A name with no "-V" prints an empty console line and
// then the region message.
TEST_F(Upload, PartHeadersNameTheTorrentAndTheLanguageRegion) {
  struct Row {
    const char* name;
    std::string header;
    std::string torrent_name;
    std::vector<std::string> console;
  };
  const std::vector<std::string> no_region = {
      "", "incorrect language table file, cannot find the region name."};
  const std::string long_name(120, 'n');
  const Row rows[] = {
      {"Windows path of a torrent", "filename=\"C:\\downloads\\a.torrent\"", "a.torrent", {}},
      {"plain torrent name", "filename=\"b.torrent\"", "b.torrent", {}},
      {"long torrent name", "filename=\"" + long_name + ".torrent\"", long_name.substr(0, 99), {}},
      {"unquoted torrent name", "filename=c.torrent", "c.torrent", {}},
      {"squashfs image", "filename=\"root.squashfs\"", "", {}},
      {"torrent named elsewhere", "name=\"x.torrent\"", "", {}},
      {"language table with a version", "filename=\"ZT640-V1.0.0.5GR-Language.bin\"", "", {}},
      {"firmware name without a version", "filename=\"ZT640.img\"", "", no_region},
  };
  for (const Row& row : rows) {
    // Cleared first, so an empty expected name proves this row set nothing.
    config_unset("torrent_real_name");
    std::string body = "--B\r\nContent-Disposition: form-data; name=\"f\"; " + row.header +
                       "\r\n\r\ndata\r\n--B--\r\n";
    testing::BodyStream in(body);
    EXPECT_EQ(get_postfile(kSaved, in.get(), static_cast<long long>(body.size())), 0) << row.name;
    EXPECT_EQ(config_get("torrent_real_name"), row.torrent_name) << row.name;
    // take_console also empties the console, so each row sees only its own lines.
    EXPECT_EQ(take_console(), row.console) << row.name;
  }
}

TEST(LanguageRegionCode, FollowsTheVersionInTheFileName) {
  struct Row {
    std::string_view file_name;
    std::optional<std::string> code;
  };
  const Row rows[] = {
      {"filename=\"ZT640-V1.0.0.5GR-Language.bin\"", "GR"},
      {"filename=\"ZT640-V1.0.0.5TPR-Language.bin\"", "TPR"},
      {"filename=\"ZT640-V2.1Eng-Language.bin\"", "Eng"},
      {"filename=\"x-V12ABCDEF-Language.bin\"", "ABCD"},
      {"filename=\"x-V1.0-Language.bin\"", ""},
      {"filename=\"ZT640-v1.0GR-Language.bin\"", std::nullopt},
      {"filename=\"ZT640.img\"", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(language_region_code(row.file_name), row.code) << row.file_name;
}

// A body made while it is read, never held in memory: a part head, file
// data and the closing delimiter, `total` bytes in all. The data repeats a
// block of pseudo-random bytes with near matches of the delimiter in it. On
// every read the body measures how far the saved file lags behind the data
// handed out so far, which stays small only when the upload is streamed.
class GeneratedUpload {
 public:
  // Prime, so that the block's near matches fall on every chunk offset.
  static constexpr std::size_t kBlockSize = 65521;

  // The stream's cookie is this object's address, so the object must stay where it is while the
  // stream is read.
  GeneratedUpload(long long total, std::string saved_host_path)
      : head_(kBoundary + "\r\n" + kHeaders + "\r\n"),
        tail_(kDelimiter + "--\r\n"),
        total_(total),
        saved_(std::move(saved_host_path)),
        block_(data_block()) {
    // Value-initialized, so only read is set and the stream is read-only.
    cookie_io_functions_t io{};
    io.read = &GeneratedUpload::read;
    stream_.reset(::fopencookie(this, "r", io));
  }

  std::FILE* stream() const { return stream_.get(); }
  // The saved file should have exactly this size: the total minus the head and the tail.
  long long data_size() const {
    return total_ - static_cast<long long>(head_.size() + tail_.size());
  }
  long long handed_out() const { return offset_; }
  long long worst_lag() const { return worst_lag_; }
  // The data byte at `at`, 0-based from the start of the file data.
  std::string_view data_at(long long at, std::size_t max) const {
    std::size_t in_block = static_cast<std::size_t>(at % static_cast<long long>(kBlockSize));
    return std::string_view(block_).substr(in_block, max);
  }

 private:
  // A linear congruential generator fills the block, then the delimiter without its last byte is
  // written every 7919 bytes from offset 1000. The loop condition keeps each copy inside the
  // block.
  static std::string data_block() {
    std::string block(kBlockSize, '\0');
    std::uint32_t lcg = 2463534242u;
    for (char& c : block) {
      lcg = lcg * 1103515245u + 12345u;
      c = static_cast<char>(lcg >> 16);
    }
    const std::string near = kDelimiter.substr(0, kDelimiter.size() - 1);
    for (std::size_t at = 1000; at + near.size() < kBlockSize; at += 7919) block.replace(at, near.size(), near);
    return block;
  }

  // The lag is measured before more bytes are handed out, so it compares the file with data
  // already delivered. The loop crosses the head, data and tail edges and block wraps, and it
  // returns 0 once total_ is reached, which ends the stream.
  static ssize_t read(void* cookie, char* buf, std::size_t size) {
    auto* self = static_cast<GeneratedUpload*>(cookie);
    self->note_lag();
    std::size_t n = 0;
    while (n < size && self->offset_ < self->total_) {
      std::string_view piece = self->piece(size - n);
      std::memcpy(buf + n, piece.data(), piece.size());
      n += piece.size();
      self->offset_ += static_cast<long long>(piece.size());
    }
    return static_cast<ssize_t>(n);
  }

  // The next bytes of the body, at most `max`.
  std::string_view piece(std::size_t max) const {
    long long head = static_cast<long long>(head_.size());
    long long data_end = head + data_size();
    if (offset_ < head) return std::string_view(head_).substr(static_cast<std::size_t>(offset_), max);
    if (offset_ >= data_end)
      return std::string_view(tail_).substr(static_cast<std::size_t>(offset_ - data_end), max);
    return data_at(offset_ - head, static_cast<std::size_t>(std::min<long long>(
                                       static_cast<long long>(max), data_end - offset_)));
  }

  // data_out is clamped to the data range, and a missing file counts as 0 bytes. For example,
  // 1,000,000 data bytes handed out with 960,000 on disk gives a lag of 40,000.
  void note_lag() {
    long long data_out =
        std::clamp(offset_ - static_cast<long long>(head_.size()), 0LL, data_size());
    struct stat st {};
    long long on_disk = ::stat(saved_.c_str(), &st) == 0 ? st.st_size : 0;
    worst_lag_ = std::max(worst_lag_, data_out - on_disk);
  }

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string head_;
  std::string tail_;
  long long total_;
  std::string saved_;
  std::string block_;
  // The count of bytes handed out so far.
  long long offset_ = 0;
  long long worst_lag_ = 0;
  std::unique_ptr<std::FILE, Closer> stream_;
};

// Bytes the saved file may lag behind the input: the input chunk, the
// streams' own buffers and the delimiter window, far below the body.
constexpr long long kStreamingSlack = 64 * 1024;

// A body of exactly the limit is accepted and read to its end. The lag bound shows the file grew
// during the read rather than after it. The file is then compared byte for byte with the
// generator's data.
TEST_F(Upload, LargestBodyIsStreamedToTheFileUnchanged) {
  GeneratedUpload body(kUploadMax, host(std::string(kSaved)).string());
  request().body_length = kUploadMax;
  EXPECT_EQ(get_postfile(kSaved, body.stream(), kUploadMax), 0);
  EXPECT_EQ(body.handed_out(), kUploadMax);
  EXPECT_EQ(request().body_length, 0);
  EXPECT_LE(body.worst_lag(), kStreamingSlack);

  std::ifstream saved(host(std::string(kSaved)), std::ios::binary);
  long long size = 0;
  long long first_difference = -1;
  std::vector<char> piece(1 << 16);
  // The last short read fails but sets gcount, so the final piece is still compared.
  while (saved.read(piece.data(), static_cast<std::streamsize>(piece.size())) || saved.gcount() > 0) {
    std::string_view got(piece.data(), static_cast<std::size_t>(saved.gcount()));
    // data_at stops at the block's end, so one piece may need several comparisons.
    // first_difference records the offset of the piece's start and stops the comparing.
    for (std::size_t done = 0; done < got.size() && first_difference < 0;) {
      std::string_view want = body.data_at(size + static_cast<long long>(done), got.size() - done);
      if (got.substr(done, want.size()) != want) first_difference = size;
      done += want.size();
    }
    size += static_cast<long long>(got.size());
  }
  EXPECT_EQ(size, body.data_size());
  EXPECT_EQ(first_difference, -1);
}

// One byte over the limit returns -1. The whole body is still drained, no file is created, and the
// console names the length.
TEST_F(Upload, OneByteOverTheLimitIsRefusedAndDrained) {
  GeneratedUpload body(kUploadMax + 1, host(std::string(kSaved)).string());
  request().body_length = kUploadMax + 1;
  EXPECT_EQ(get_postfile(kSaved, body.stream(), kUploadMax + 1), -1);
  EXPECT_EQ(body.handed_out(), kUploadMax + 1);
  EXPECT_EQ(request().body_length, 0);
  EXPECT_EQ(saved(), std::nullopt);
  EXPECT_EQ(take_console(),
            std::vector<std::string>{"Too big length 41943041, are you killing me ?_?"});
}

}  // namespace
}  // namespace orvik::core
