// Vendor and model texts as disks report them: some disks of Chinese makers
// report theirs in GBK, which the pages (UTF-8) show converted.
#pragma once

#include <string>
#include <string_view>

namespace orvik::storage {

// True when the text opens with a GBK double-byte character: at least two
// bytes, the first 0x81-0xFE, the second 0x40 or above and not 0xFF.
bool looks_like_gbk(std::string_view text);

// The text converted from GBK to UTF-8 (at most kVendorModelMax bytes; a
// conversion that stops part-way gives what was converted up to there) when
// it looks like GBK; any other text as it is.
std::string disk_text_utf8(std::string_view text);

}  // namespace orvik::storage
