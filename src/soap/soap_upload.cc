/*
 * Receives a base64 upload from the request body into a file: skips to the opening tag of the
 * named element, decodes characters until the next '<', and writes bytes through a buffered
 * decoder. The rest of the body is always drained; an oversized result, an open failure or a
 * failed write deletes the partial file and returns false.
 */
#include "soap/soap_upload.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/text/base64_alphabet.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::soap {
namespace {

constexpr int kUploadSite = 3;

// Takes body bytes until `pattern` has been read in sequence; false at the
// end of the body.
bool skip_past(core::BodyInput& body, std::string_view pattern) {
  // Characters of the pattern matched so far, carried across chunks.
  std::size_t matched = 0;
  for (;;) {
    std::string_view chunk = body.peek();
    if (chunk.empty()) return false;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      char c = chunk[i];
      if (c == pattern[matched]) {
        ++matched;
      } else {
        // On a mismatch the character may begin a new match: for "<a" in "<<a" the second '<'
        // restarts at 1 and 'a' completes it.
        matched = c == pattern[0] ? 1 : 0;
      }
      if (matched == pattern.size()) {
        // Consumes through the pattern's last character and leaves the rest of the chunk for the
        // caller.
        body.consume(i + 1);
        return true;
      }
    }
    body.consume(chunk.size());
  }
}

// Closes the file on every return unless the caller has already closed it and set f to null.
struct OpenFile {
  std::FILE* f;
  explicit OpenFile(const std::string& host) : f(std::fopen(host.c_str(), "wb")) {}
  ~OpenFile() {
    if (f) std::fclose(f);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

// Base64 groups of four characters become three bytes; a final group of
// two or three characters one or two.
class Decoder {
 public:
  explicit Decoder(std::FILE* f) : f_(f) {}
  void add(int value) {
    // Each character adds 6 bits; four fill 24 bits, output high byte first.
    bits_ = (bits_ << 6) | static_cast<unsigned>(value);
    if (++count_ == 4) {
      put(3);
      count_ = 0;
      bits_ = 0;
    }
  }
  void finish() {
    // Two leftover characters give 12 bits; shifted left 12 they fill the top of 24 bits and one
    // byte is output. Three give 18 bits, shifted 6, and two bytes; a single leftover character
    // outputs nothing.
    if (count_ == 2) {
      bits_ <<= 12;
      put(1);
    } else if (count_ == 3) {
      bits_ <<= 6;
      put(2);
    }
    flush();
  }
  // Counts bytes still in the buffer too, so the size limit applies before they reach the file.
  long long written() const { return written_ + static_cast<long long>(used_); }
  bool ok() const { return ok_; }

 private:
  void put(int n) {
    for (int i = 0; i < n; ++i) buf_[used_++] = static_cast<unsigned char>(bits_ >> (16 - 8 * i));
    // Flushed when fewer than 3 bytes are free, so the next group always fits.
    if (used_ + 3 > buf_.size()) flush();
  }
  void flush() {
    // A short write marks failure; later bytes still go to the file and are counted.
    if (used_ && std::fwrite(buf_.data(), 1, used_, f_) != used_) ok_ = false;
    written_ += static_cast<long long>(used_);
    used_ = 0;
  }
  std::FILE* f_;
  unsigned bits_ = 0;
  int count_ = 0;
  std::array<unsigned char, 3072> buf_{};
  std::size_t used_ = 0;
  long long written_ = 0;
  bool ok_ = true;
};

}  // namespace

bool soap_receive_upload(core::BodyInput& body, std::string_view path, std::string_view element,
                         long long max_bytes) {
  body.set_site(kUploadSite);
  const std::string start = "<" + std::string(element);
  // Skips "<Name" and then the first '>', so attributes in the opening tag are passed over.
  if (!skip_past(body, start) || !skip_past(body, ">")) {
    body.drain();
    return false;
  }
  const std::string host = platform::host_path(path);
  OpenFile file(host);
  if (!file.f) {
    platform::console_printf("Can't open %.*s for writing.\n", static_cast<int>(path.size()),
                             path.data());
    body.drain();
    return false;
  }
  Decoder decoder(file.f);
  bool too_big = false;
  for (bool done = false; !done && !too_big;) {
    std::string_view chunk = body.peek();
    if (chunk.empty()) break;
    std::size_t i = 0;
    for (; i < chunk.size(); ++i) {
      // The first '<' ends the data; it is left unconsumed and then drained with the rest of the
      // body.
      if (chunk[i] == '<') {
        done = true;
        break;
      }
      int v = core::base64_value(chunk[i]);
      // Characters outside the base64 alphabet, such as line breaks and '=' padding, are skipped.
      if (v != core::kNotBase64) decoder.add(v);
    }
    body.consume(i);
    // Checked once per chunk, so decoding may run up to a chunk past the limit before it stops.
    too_big = decoder.written() > max_bytes;
  }
  decoder.finish();
  body.drain();
  // Checked again because the last group from finish can add up to two bytes.
  if (too_big || decoder.written() > max_bytes || !decoder.ok()) {
    // Closed here so the file can be removed; the null pointer keeps the destructor from closing
    // it again.
    std::fclose(file.f);
    file.f = nullptr;
    ::unlink(host.c_str());
    return false;
  }
  return true;
}

}  // namespace orvik::soap
