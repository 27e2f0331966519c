/*
 * Checks the content-type lookup against paths that probe letter case, compound extensions, whole
 * file names and near misses.
 */
#include "storage/share_content_type.h"

#include <gtest/gtest.h>

namespace orvik::storage {
namespace {

// The near misses show that a match needs a boundary: in "xmp3" the byte before "mp3" is 'x', and
// "file.mp3.part" ends in "part", which no row lists.
TEST(ShareContentType, ExtensionsInTableOrderAnyCase) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/tmp/mnt/sda1/Music/a.mp3", "audio/mpeg"},
      {"/tmp/mnt/sda1/backup.TAR.GZ", "application/x-compressed-tar"},  // before "gz"
      {"/tmp/mnt/sda1/x.gz", "application/x-gzip"},
      {"/tmp/mnt/sda1/x.tar.bz2", "application/x-bzip-compressed-tar"},
      {"/tmp/mnt/sda1/src/README", "text/plain"},  // a whole file name
      {"/tmp/mnt/sda1/wpad.dat", "application/x-ns-proxy-autoconfig"},
      {"/tmp/mnt/sda1/x.wpad.dat", "application/x-ns-proxy-autoconfig"},
      {"/tmp/mnt/sda1/main.C", "text/x-csrc"},
      {"/tmp/mnt/sda1/notREADME", "application/octet-stream"},  // no '.' or '/' before it
      {"/tmp/mnt/sda1/mp3", "audio/mpeg"},  // a name that is all extension matches at the '/'
      {"/tmp/mnt/sda1/xmp3", "application/octet-stream"},
      {"/tmp/mnt/sda1/file.mp3.part", "application/octet-stream"},
      {"/tmp/mnt/sda1/noextension", "application/octet-stream"},
  };
  // Streaming the path names the failing case, since all cases run inside one test.
  for (const Case& c : cases) EXPECT_EQ(share_content_type(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace orvik::storage
