// The routing-table handlers of langupg.cgi: a language table uploaded from
// the language page, saved into the flash, unpacked, and the pages switched
// to its language.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::maint {

// Form key of the upload's token (the language page issues it).
inline constexpr std::string_view kLanguageUploadKey = "upload_language";

void receive_language_table(std::string_view path, std::FILE* in, long long body_length);
void answer_language_upload(std::string_view page, std::FILE* out);

}  // namespace orvik::maint
