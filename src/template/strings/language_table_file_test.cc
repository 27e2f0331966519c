/*
 * Runs check_table_file over a list of built files, each paired with the fault it should give and
 * the language it should report. The cases cover prefix lookup, where the marker sits, the
 * checksum and the length limit. The language and offset are compared only for cases that get past
 * the prefix and archive steps.
 */
#include "template/strings/language_table_file.h"

#include <gtest/gtest.h>

#include "template/strings/language_table_test_support.h"

namespace orvik::template_ {
namespace {

using testing::bytes_of;
using testing::nested_archive;
using testing::table_file;

TEST(LanguageTableFile, Checks) {
  const std::string good = table_file("NL", nested_archive());
  // A zero byte splits the marker, so the text searched before the first zero holds only
  // "language_table".
  std::string no_archive = table_file("NL", std::string("language_table") + '\0' + "tar.gz");
  // The archive name stands after the first zero byte: not found.
  std::string after_zero = table_file("NL", std::string(1, '\0') + "language_table.tar.gz");
  // The name is cut short by the end of the file.
  std::string cut = "NLlanguage_table.tar.";
  // The checksum byte follows "tar." directly, so the file can never hold the full marker, and
  // only the archive step can fail.
  cut += static_cast<char>(complement_sum(bytes_of(cut)));
  // In the two length cases a file is prefix 2 + archive A + zeros + checksum 1 bytes. With
  // kLanguageTableMax − 3 − A zeros that totals exactly kLanguageTableMax. With kLanguageTableMax
  // − 2 − A zeros it is one byte over.
  struct Case {
    const char* name;
    std::string table;
    TableFault fault;
    std::string_view language;
  } const cases[] = {
      {"good Dutch table", good, TableFault::none, "Dutch"},
      {"English by its first two characters", table_file("En", nested_archive()), TableFault::none, "English"},
      {"Traditional Chinese (TPR)", table_file("TP", nested_archive()), TableFault::none, "Traditional-Chinese"},
      {"unknown prefix", table_file("XX", nested_archive()), TableFault::unknown_language, ""},
      {"prefix in the wrong case", table_file("nl", nested_archive()), TableFault::unknown_language, ""},
      {"one byte", "N", TableFault::unknown_language, ""},
      {"no archive name", no_archive, TableFault::no_archive, "Dutch"},
      {"archive name after the first zero", after_zero, TableFault::no_archive, "Dutch"},
      {"name cut by the end", cut, TableFault::no_archive, "Dutch"},
      {"broken checksum", table_file("NL", nested_archive(), 0, true), TableFault::checksum, "Dutch"},
      {"longest table", table_file("NL", nested_archive(), kLanguageTableMax - 3 - nested_archive().size()),
       TableFault::none, "Dutch"},
      {"one byte too long", table_file("NL", nested_archive(), kLanguageTableMax - 2 - nested_archive().size()),
       TableFault::too_long, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableCheck check = check_table_file(bytes_of(c.table));
    EXPECT_EQ(check.fault, c.fault);
    // Only these faults come after both the language and the archive steps have filled their
    // fields. The offset is 2 because nested_archive starts with the header of the member named
    // "language_table.tar.gz", right after the prefix.
    if (c.fault == TableFault::none || c.fault == TableFault::checksum) {
      EXPECT_EQ(check.language, c.language);
      EXPECT_EQ(check.archive_offset, 2u);
    }
  }
}

}  // namespace
}  // namespace orvik::template_
