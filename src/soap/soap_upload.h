// Files the app sends inside the envelope: the Base64 text of one element
// (SetFirmware's NewFirmware, SetConfiguration's NewConfigFile) decoded into
// a file as it streams in, never held whole in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/body.h"

namespace orvik::soap {

// Decoded sizes accepted: a firmware image, a configuration file.
inline constexpr long long kFirmwareUploadMax = 40LL * 1024 * 1024;
inline constexpr long long kConfigUploadMax = 1024 * 1024;

// Finds "<ELEMENT" in the body, skips to the end of that tag and decodes
// the Base64 characters up to the next '<' into the file at `path`
// (replaced). The rest of the body is always discarded. False when the
// element is missing, the file cannot be written, or the decoded content
// would pass `max_bytes` (the file is then deleted).
bool soap_receive_upload(core::BodyInput& body, std::string_view path, std::string_view element,
                         long long max_bytes);

}  // namespace orvik::soap
