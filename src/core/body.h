// Reading what is left of the request body.
//
// Every body reader follows the same rules so that the web server never
// blocks on unread input: a reader takes at most the declared length, drains
// whatever it does not use, and reports slow input on the console while it
// keeps reading.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace orvik::core {

// Five-second progress reporter shared by every loop that reads a body or a
// file: "getc time> 5 seconds in NAME SITE".
class SlowReadReporter {
 public:
  SlowReadReporter(const char* name, int site);
  // Call after each read; reports when more than five seconds passed since
  // the last report.
  void tick();
  // The reading site named in later reports.
  void set_site(int site) { site_ = site; }

 private:
  const char* name_;
  int site_;
  double last_;
};

// The body as one reader sees it: at most `length` bytes of `in`, taken in
// chunks through a fixed buffer, so memory stays the same however long the
// body is. Never reads past the declared length. The clock is consulted once
// per chunk: a clock call per byte would cost more than the copy itself.
class BodyInput {
 public:
  static constexpr std::size_t kChunk = 4096;

  // `name` and `site` identify the reader in slow-input reports.
  BodyInput(std::FILE* in, long long length, const char* name, int site);
  BodyInput(const BodyInput&) = delete;
  BodyInput& operator=(const BodyInput&) = delete;

  // Body bytes the reader has not consumed yet, buffered ones included.
  long long remaining() const { return unread_ + static_cast<long long>(end_ - pos_); }
  // Body bytes still on the stream, which the next reader would find.
  long long unread() const { return unread_; }

  // Appends one line to `line`: at most `max` bytes, stopping after '\n'.
  // Returns the number of bytes taken; 0 at the end of the body or input.
  std::size_t read_line(std::string& line, std::size_t max);

  // The buffered bytes, refilled when empty; empty at the end of the body or
  // input. consume() takes `count` of them.
  std::string_view peek();
  void consume(std::size_t count) { pos_ += count; }

  // The drain loop shared by all readers: discards the rest of the body
  // until it is used up or the input ends.
  void drain();

  void set_site(int site) { report_.set_site(site); }

 private:
  bool refill();

  std::FILE* in_;
  long long unread_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  SlowReadReporter report_;
  char buf_[kChunk];
};

// Reads and discards the rest of the declared body: the request's body
// length counts down to 0, or to the end of input.
void drain_body(std::FILE* in);

// The CONTENT_LENGTH text as a length: a plain decimal number, else 0.
long long parse_content_length(const char* text);

}  // namespace orvik::core
