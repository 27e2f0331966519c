// One-shot download files: a file that a request makes under /tmp for the
// browser to save (the configuration backup, the disk health report). Each
// request gets a name of its own, made with mode 0600; once made, the file
// is opened and its name removed, so no other request can read, replace or
// delete it, and nothing is left behind however the request ends.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::maint {

// A fresh, empty file "/tmp/<stem>XXXXXX" (device path) of this request
// alone; nullopt when none could be made.
std::optional<std::string> make_private_file(std::string_view stem);

// Removes a device file by its name.
void remove_device_file(std::string_view path);

// Opens the made file, removes its name and keeps it open for
// send_download. False (and the name removed) when it cannot be opened.
bool hold_download(std::string_view path);

// Copies the held file to the answer and closes it; nothing when no file is
// held. Slow copying is reported as "getc time> 5 seconds in NAME SITE".
void send_download(std::FILE* out, const char* name, int site);

}  // namespace orvik::maint
