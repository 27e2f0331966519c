// The form line of a posted body (apply.cgi, recover.cgi, func.cgi).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace orvik::core {

// Line buffers of the form readers, terminating NUL included: a line holds
// at most one byte less.
inline constexpr std::size_t kFormLineBuffer = 32767;  // apply.cgi, recover.cgi
inline constexpr std::size_t kFuncLineBuffer = 255;    // func.cgi

// One form reader: its name and site in slow-input reports, its buffer and
// the console line written when the body holds nothing.
struct FormLineReader {
  const char* name;
  int site;
  std::size_t buffer_size;
  const char* empty_message;
};

inline constexpr FormLineReader kPostApply{"post_apply", 1125, kFormLineBuffer,
                                           "Error: post_apply, not get post_buf.\n"};
// Logs the same line as apply.cgi.
inline constexpr FormLineReader kPostRecover{"post_recover", 1385, kFormLineBuffer,
                                             "Error: post_apply, not get post_buf.\n"};
inline constexpr FormLineReader kPostFunc{"post_func", 1189, kFuncLineBuffer,
                                          "Error: post_func, can not get post buf. \n"};

// Reads one line of the body (stopping after a line feed) of at most
// min(body_length + 1, buffer size) - 1 bytes, then drains the rest of the
// body; the request's body length is left at what the stream still holds.
// When nothing can be read: the reader's console line, the request-rejected
// flag raised, and nullopt.
std::optional<std::string> read_form_line(std::FILE* in, long long body_length,
                                          const FormLineReader& reader);

}  // namespace orvik::core
