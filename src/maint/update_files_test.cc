/*
 * Tests the update file list parsers: choosing the firmware entry, taking the image name and
 * version from its path, and turning release-note keys into identifiers and then into note texts.
 */
#include "maint/update_files.h"

#include <gtest/gtest.h>

namespace orvik::maint {
namespace {

// Lines end in CRLF. The firmware section holds two file entries, and the second has spaces and a
// tab around the equals sign, which the parser must skip.
constexpr std::string_view kFileInfo =
    "[Language]\r\n"
    "file=/zt640/ww/lang.zip\r\n"
    "[Major1]\r\n"
    "file=/zt640/ww/ZT640-V1.0.2.80.img\r\n"
    "md5=00000000000000000000000000000000\r\n"
    "file = \t/zt640/ww/ZT640-V1.0.2.88.img\r\n"
    "md5=0123456789ABCDEF0123456789ABCDEF\r\n"
    "size=12345678\r\n"
    "o87=note_87\r\n"
    "o88=note_88_with_a_long_identifier\r\n"
    "[Green]\r\n"
    "file=/zt640/ww/green.img\r\n";

// Later file, md5 and size lines in the section overwrite earlier ones.
TEST(UpdateFiles, FirmwareSectionLaterLinesWin) {
  const FirmwareEntry e = read_firmware_entry(kFileInfo);
  EXPECT_EQ(e.location, "/zt640/ww/ZT640-V1.0.2.88.img");
  EXPECT_EQ(e.md5, "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(e.size, "12345678");
  EXPECT_EQ(read_firmware_entry("file=/x/ZT640-V1.img\n").location, "") << "no firmware section";
}

TEST(UpdateFiles, ImageNameAndVersion) {
  EXPECT_EQ(image_file_name("/zt640/ww/ZT640-V1.0.2.88.img"), "ZT640-V1.0.2.88.img");
  EXPECT_EQ(image_file_name("ZT640-V1.img"), "ZT640-V1.img");
  struct Case {
    const char* path;
    const char* version;
  };
  // A version runs from the character before its first digit up to .img. Without that digit, or
  // without that suffix, it is empty.
  const Case cases[] = {
      {"/zt640/ww/ZT640-V1.0.2.88.img", "V1.0.2.88"},
      {"/zt640/ww/ZT640-Vx1.0.img", "x1.0"},      // one character before the first digit
      {"/zt640/ww/ZT640-V.img", ""},               // no digit before ".img"
      {"/zt640/ww/ZT640-V.img.1", ""},
      {"/zt640/ww/ZT640-V1.0.2.88.bin", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(image_version(c.path), c.version) << c.path;
}

TEST(UpdateFiles, ReleaseNotesForTheKeysInOrder) {
  std::vector<NoteKey> keys = {{"o87=", {}}, {"o88=", {}}, {"r3=", {}}};
  // Each key is looked up in the file list. A key that is not there, such as r3=, leaves an empty
  // id.
  assign_note_ids(kFileInfo, keys);
  EXPECT_EQ(keys[0].id, "note_87");
  EXPECT_EQ(keys[1].id, "note_88_with_a_") << "identifiers are cut at 15 characters";
  EXPECT_EQ(keys[2].id, "");
  const std::string texts =
      "note_87= \tFixed <b>bold</b> & \"quotes\"\\nSecond line\\\\ back\r\n"
      "unrelated=text\n"
      "note_88_with_a_long_identifier=Ends here\\\n";
  // For the pages, a note starts after leading blanks and HTML specials become entities. A
  // backslash becomes <br> and keeps the next character, so backslash-n gives <br>n. A doubled
  // backslash gives one, a trailing one is dropped, and each note ends in a line feed.
  EXPECT_EQ(release_notes(texts, keys, false),
            "Fixed &lt;b&gt;bold&lt;/b&gt; &#38; &#34;quotes&#34;<br>nSecond line\\ back\n"
            "Ends here\n");
  EXPECT_EQ(release_notes(texts, keys, true),
            "Fixed <b>bold</b> & \"quotes\"\\nSecond line\\\\ back\n"
            "Ends here\\\n")
      << "the app gets the texts as they are";
}

}  // namespace
}  // namespace orvik::maint
