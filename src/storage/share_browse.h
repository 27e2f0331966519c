// Browsing the shares with a plain web browser under "/shares": the list of
// shares, directory listings, and files handed to the web server to send.
// Writes its own complete response, header included.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace orvik::storage {

struct ShareBrowseRequest {
  std::optional<std::string_view> host;  // the Host header, when there was one
  std::string_view script_path;          // begins with "/shares", still %-encoded
  std::string_view authorization;        // "" without credentials
  bool foreign = false;                  // from the Internet side
};

// Answers the request. A target that is a symbolic link gets no response at
// all, and neither does a file that cannot be opened. A file is not copied:
// the answer is a "DOWNLOAD:<device path>;" line and the header block that
// the web server sends before the file's bytes.
void browse_shares(const ShareBrowseRequest& request, std::FILE* out);

}  // namespace orvik::storage
