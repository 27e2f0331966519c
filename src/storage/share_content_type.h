// The content type a shared file is sent with, chosen from its name.
#pragma once

#include <string_view>

namespace orvik::storage {

// Rows are tried in order and each row's extensions from left to right; an
// extension matches when the path ends with '.' or '/' followed by exactly
// the extension, in any letter case (so "tar.gz" is found before "gz", and
// "README" matches the whole file name). "application/octet-stream" when
// nothing matches.
std::string_view share_content_type(std::string_view path);

}  // namespace orvik::storage
