// A request body on a stream, for the body reader tests.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace orvik::core::testing {

// The bytes as a readable stream positioned at their start; position()
// tells how far the readers under test went.
class BodyStream {
 public:
  explicit BodyStream(std::string_view bytes) : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    std::rewind(file_.get());
  }
  std::FILE* get() const { return file_.get(); }
  long position() const { return std::ftell(file_.get()); }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace orvik::core::testing
