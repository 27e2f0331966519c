// Reading what is left of the request body.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::core {

// Five-second progress reporter shared by every loop that reads a body or a
// file character by character: "getc time> 5 seconds in NAME SITE".
class SlowReadReporter {
 public:
  SlowReadReporter(const char* name, int site);
  // Call once per unit read; reports when more than five seconds passed.
  void tick();

 private:
  const char* name_;
  int site_;
  double last_;
};

// Reads and discards the rest of the declared body: the request's body
// length counts down to 0, or to the end of input.
void drain_body(std::FILE* in);

// The CONTENT_LENGTH text as a length: a plain decimal number, else 0.
long long parse_content_length(const char* text);

}  // namespace orvik::core
