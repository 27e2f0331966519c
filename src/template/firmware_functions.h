// Template functions of the firmware pages: the upgrade code, the version
// and region of the uploaded image, and the state of the online check and
// its download.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The upgrade code as a decimal number; read once more when it reads 0, so
// that a write racing with the read does not show as 0.
void upgrade_status(std::FILE* out, TemplateArgs args);

// The online check's code (0 while it runs, then 9999 found, 10000 a server
// file could not be fetched, 10001 nothing new, 10002 unusable).
void autoup_status(std::FILE* out, TemplateArgs args);

// The download's code (0 while it runs, 1100 verified, 10000 failed, 10008
// the digest did not match).
void image_status(std::FILE* out, TemplateArgs args);

// 1 when a connection to the firmware update host opens, else 0.
void detftp_valid(std::FILE* out, TemplateArgs args);

// "var updateFirmware = 1;\n" while a newer image is known, else "= 0";
// the same for "updateGreen" (its marker file is used up by the reading)
// and "updateLanguage".
void check_version(std::FILE* out, TemplateArgs args);

// "0" while a download is being checked against its digest, else "1".
void md5_have_checked(std::FILE* out, TemplateArgs args);

// "var new_version=\"...\";\n" and "var new_region=\"...\";\n" from the
// header of the uploaded image; a single blank each when there is none.
void list_upgrade_file_info(std::FILE* out, TemplateArgs args);

// The release notes of the new firmware under their heading; nothing when
// there are none. The notes file is HTML-escaped by the check itself.
void get_upgrade_info(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
