/*
 * Runs read_language_archive over archives built by the test helpers. One test holds layouts that
 * must be accepted with a given member count. The other holds broken or hostile layouts that must
 * each be refused with a stated fault. SCOPED_TRACE names the case of any failure, and the refused
 * member name is printed when the fault is wrong.
 */
#include "template/strings/language_archive.h"

#include <gtest/gtest.h>

#include "template/strings/language_table_test_support.h"

namespace orvik::template_ {
namespace {

using testing::bytes_of;
using testing::gzip;
using testing::nested_archive;
using testing::table_files;
using testing::tar_end;
using testing::tar_member;

TEST(LanguageArchive, AcceptedLayouts) {
  struct Case {
    const char* name;
    std::string archive;
    // Counts the entries kept after repeated names are merged, directories included; for example,
    // the directory case keeps the multi_lang directory plus the three files.
    std::size_t members;
  } const cases[] = {
      {"outer tar holding the compressed inner tar", nested_archive(), 3},
      {"with directories and ./ names",
       nested_archive(tar_member("./multi_lang/", "", '5') + tar_member("./multi_lang/languages_nonEnglish.js", "a=\"b\";") +
                      tar_member("multi_lang//language_region", "Polish\n") +
                      tar_member("multi_lang/./language_version", "1.0\n")),
       4},
      {"compressed outer tar with the files directly", gzip(table_files() + tar_end()), 3},
      {"plain tar with the files directly", table_files() + tar_end(), 3},
      {"end blocks cut off (a slot read short)", nested_archive().substr(0, 512 + 512), 3},
      {"files in both levels", nested_archive(table_files(), tar_member("multi_lang/extra.txt", "x")), 4},
      {"a name given twice", nested_archive(table_files() + tar_member("multi_lang/language_region", "Polish\n")), 3},
  };
  // In the cut-off case, 1024 bytes keep the outer header and one data block; the loop ends
  // exactly at the end of the span, which read_level takes as a finished level.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArchiveContents contents = read_language_archive(bytes_of(c.archive));
    EXPECT_EQ(contents.fault, ArchiveFault::none) << contents.refused;
    EXPECT_EQ(contents.members.size(), c.members);
  }
  // These checks rely on members keeping archive order, with the region file second and the
  // version file third.
  const ArchiveContents good = read_language_archive(bytes_of(nested_archive(table_files("Polish", "2.1"))));
  ASSERT_EQ(good.members.size(), 3u);
  EXPECT_EQ(good.members[1].path, "multi_lang/language_region");
  EXPECT_EQ(good.members[1].data, "Polish\n");
  EXPECT_EQ(good.members[2].data, "2.1\n");
}

TEST(LanguageArchive, HostileOrBrokenArchivesAreRefusedWhole) {
  const std::string files = table_files();
  // One member of kUnpackedBytesMax + 1 bytes passes the limit on its own; either the cap on the
  // inner gunzip or the running total in read_level stops it, and both give too_big.
  const std::string bomb = tar_member("multi_lang/zeros", std::string(kUnpackedBytesMax + 1, '\0'));
  std::string many;
  // kMembersMax + 1 extra members, on top of the three table files, pass the member limit.
  for (std::size_t i = 0; i <= kMembersMax; ++i) many += tar_member("multi_lang/f" + std::to_string(i), "x");
  std::string bad_header_sum = nested_archive();
  // Byte 10 lies in the outer header's name field, so the checksum no longer matches; the bytes
  // are then not taken as tar, are not gzip either, and end as not_an_archive.
  bad_header_sum[10] = 'X';
  struct Case {
    const char* name;
    std::string archive;
    ArchiveFault fault;
  } const cases[] = {
      {"symbolic link", nested_archive(files + tar_member("multi_lang/evil", "", '2', "/etc/passwd")),
       ArchiveFault::member_type},
      {"hard link", nested_archive(files + tar_member("multi_lang/evil", "", '1', "/etc/passwd")),
       ArchiveFault::member_type},
      {"character device", nested_archive(files + tar_member("multi_lang/null", "", '3')), ArchiveFault::member_type},
      {"fifo", nested_archive(files + tar_member("multi_lang/fifo", "", '6')), ArchiveFault::member_type},
      {"extended header", nested_archive(tar_member("PaxHeaders/x", "20 path=/etc/passwd\n", 'x') + files),
       ArchiveFault::member_type},
      {"../reboot", nested_archive(files + tar_member("multi_lang/../reboot", "x")), ArchiveFault::member_name},
      {"absolute name", nested_archive(files + tar_member("/tmp/AUTH_nullpass", "x")), ArchiveFault::member_name},
      {"outside multi_lang", nested_archive(files + tar_member("AUTH_nullpass", "x")), ArchiveFault::member_name},
      {"link in the outer level", nested_archive(files, tar_member("multi_lang/evil", "", '2', "/")),
       ArchiveFault::member_type},
      {"outside in the outer level", nested_archive(files, tar_member("reboot", "x")), ArchiveFault::member_name},
      {"inner archive named in the inner level",
       nested_archive(files + tar_member("language_table.tar.gz", "x")), ArchiveFault::member_name},
      {"negative size", nested_archive(files + tar_member("multi_lang/n", "", '0', {}, std::string(12, '\xff'))),
       ArchiveFault::not_an_archive},
      {"size beyond the archive",
       nested_archive(files + tar_member("multi_lang/n", "", '0', {}, "77777777777")), ArchiveFault::not_an_archive},
      {"data cut short", nested_archive(files).substr(0, 700), ArchiveFault::not_an_archive},
      {"header checksum wrong", bad_header_sum, ArchiveFault::not_an_archive},
      {"not an archive", std::string(2048, 'a'), ArchiveFault::not_an_archive},
      {"inner not compressed tar", tar_member("language_table.tar.gz", std::string(100, 'q')) + tar_end(),
       ArchiveFault::not_an_archive},
      {"too much unpacked", nested_archive(files + bomb), ArchiveFault::too_big},
      {"too many members", nested_archive(files + many), ArchiveFault::too_big},
      {"no strings file", nested_archive(tar_member("multi_lang/language_region", "Dutch\n") +
                                         tar_member("multi_lang/language_version", "1\n")),
       ArchiveFault::incomplete},
      {"strings file as a folder",
       nested_archive(tar_member("multi_lang/languages_nonEnglish.js", "", '5') +
                      tar_member("multi_lang/language_region", "Dutch\n") +
                      tar_member("multi_lang/language_version", "1\n")),
       ArchiveFault::incomplete},
  };
  // Further traces: 700 bytes leave 188 after the first header, less than the block its data
  // needs; a size of 77777777777 octal exceeds the archive; a 100-byte inner member without the
  // gzip magic is read as tar and is a short tail that is not all zero; a directory at the strings
  // path leaves that file missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArchiveContents contents = read_language_archive(bytes_of(c.archive));
    EXPECT_EQ(contents.fault, c.fault) << contents.refused;
  }
}

}  // namespace
}  // namespace orvik::template_
