// Text files from the update hosts may come as UTF-16; the device's readers
// want single-byte text.
#pragma once

#include <string_view>

namespace orvik::maint {

// Where the converted text is written before it replaces the original.
inline constexpr std::string_view kConvertTempFile = "/tmp/xxx-2008";
inline constexpr std::size_t kConvertBlock = 4096;

// True when the file at the device path is usable as single-byte text:
// without a UTF-16 byte-order mark it is left as it is; with one (FF FE or
// FE FF) every second byte is kept (zero bytes dropped) and the result
// replaces the file. An empty path counts as usable; false when the file
// cannot be read or the result cannot be written.
bool normalize_text_file(std::string_view path);

}  // namespace orvik::maint
