/*
 * Maps a file path to the content type it is served with by scanning a fixed table of extension
 * groups. The first extension that ends the path after a '.' or '/' decides, and anything else
 * falls back to a generic binary type; the lookup keeps no state between calls.
 */
#include "storage/share_content_type.h"

#include <strings.h>

#include <initializer_list>

namespace orvik::storage {
namespace {

// One table row: several extensions, compared without regard to case, that share one content type.
struct TypeRow {
  std::initializer_list<std::string_view> extensions;
  std::string_view type;
};

// Row order settles overlaps: if "gz" were placed above "tar.gz", "backup.tar.gz" would match
// ".gz" first and come out as application/x-gzip.
const TypeRow kTypes[] = {
    {{"txt", "log"}, "text/plain"},
    {{"js"}, "text/javascript"},
    {{"css"}, "text/css"},
    {{"htm", "html"}, "text/html"},
    {{"diff", "patch"}, "text/x-patch"},
    {{"c"}, "text/x-csrc"},
    {{"h"}, "text/x-chdr"},
    {{"o", "ko"}, "text/x-object"},
    {{"bmp"}, "image/bmp"},
    {{"gif"}, "image/gif"},
    {{"png"}, "image/png"},
    {{"jpg", "jpeg"}, "image/jpeg"},
    {{"svg"}, "image/svg+xml"},
    {{"zip"}, "application/zip"},
    {{"pdf"}, "application/pdf"},
    {{"xml", "xsl"}, "application/xml"},
    {{"doc"}, "application/msword"},
    {{"ppt"}, "application/vnd.ms-powerpoint"},
    {{"xls"}, "application/vnd.ms-excel"},
    {{"odt"}, "application/vnd.oasis.opendocument.text"},
    {{"odp"}, "application/vnd.oasis.opendocument.presentation"},
    {{"pl"}, "application/x-perl"},
    {{"sh"}, "application/x-shellscript"},
    {{"php"}, "application/x-php"},
    {{"deb"}, "application/x-deb"},
    {{"iso"}, "application/x-cd-image"},
    {{"tar.gz", "tgz"}, "application/x-compressed-tar"},
    {{"gz"}, "application/x-gzip"},
    {{"tar.bz2", "tbz"}, "application/x-bzip-compressed-tar"},
    {{"bz2"}, "application/x-bzip"},
    {{"tar"}, "application/x-tar"},
    {{"rar"}, "application/x-rar-compressed"},
    {{"mp3"}, "audio/mpeg"},
    {{"ogg"}, "audio/x-vorbis+ogg"},
    {{"wav"}, "audio/x-wav"},
    {{"mpg", "mpeg"}, "video/mpeg"},
    {{"avi"}, "video/x-msvideo"},
    {{"README", "cfg", "conf"}, "text/plain"},
    {{"pac", "wpad.dat"}, "application/x-ns-proxy-autoconfig"},
};

bool ends_with_extension(std::string_view path, std::string_view extension) {
  // A path no longer than the extension is rejected, so a bare "mp3" or "README" never matches,
  // and path[at - 1] below always has a character to read.
  if (path.size() <= extension.size()) return false;
  const std::size_t at = path.size() - extension.size();
  const char before = path[at - 1];
  return (before == '.' || before == '/') &&
         strncasecmp(path.data() + at, extension.data(), extension.size()) == 0;
}

}  // namespace

std::string_view share_content_type(std::string_view path) {
  for (const TypeRow& row : kTypes)
    for (std::string_view extension : row.extensions)
      if (ends_with_extension(path, extension)) return row.type;
  return "application/octet-stream";
}

}  // namespace orvik::storage
