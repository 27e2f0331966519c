/*
 * Tests the share record format and store: splitting from both ends, the round trip through
 * format_share_record, the console line for short records, and how deleting a share moves later
 * shares and their cloud-access values down.
 */
#include "storage/share_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

using testing::StorageFormTest;

TEST(SplitStarRecord, LabelIsWhatLiesBetweenTheFrontAndBackFields) {
  struct Case {
    const char* text;
    const char* name;
    const char* folder;
    const char* access;
    const char* label;
    const char* vendor_model;
    const char* serial;
    const char* suffix;
  };
  const Case cases[] = {
      {"music*/Music*0*1*ORVIK_USB*Orvik Flash*SN1*1\n", "music", "/Music", "01", "ORVIK_USB", "Orvik Flash", "SN1",
       "1"},
      {"m*/*1*0*A*B**C*Orvik Flash*SN1*12\n", "m", "/", "10", "A*B**C", "Orvik Flash", "SN1", "12"},
      {"m*/*1*0**Orvik Flash*SN1*1", "m", "/", "10", "", "Orvik Flash", "SN1", "1"},  // no line feed, empty label
      {"m*/*1*0*U Drive (7.45 GB)*Orvik Flash**a\n", "m", "/", "10", "U Drive (7.45 GB)", "Orvik Flash", "", "a"},
  };
  for (const Case& c : cases) {
    const std::optional<ShareRecord> r = split_star_record(c.text);
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->name, c.name) << c.text;
    EXPECT_EQ(r->folder, c.folder) << c.text;
    // Read and write access are checked together as one two-character string, so "0" and "1" give
    // "01".
    EXPECT_EQ(r->read_access + r->write_access, c.access) << c.text;
    EXPECT_EQ(r->label, c.label) << c.text;
    EXPECT_EQ(r->vendor_model, c.vendor_model) << c.text;
    EXPECT_EQ(r->serial, c.serial) << c.text;
    EXPECT_EQ(r->suffix, c.suffix) << c.text;
    // Formatting the parsed record gives back the text, with a line feed added where the input had
    // none.
    EXPECT_EQ(format_share_record(*r), std::string(c.text).ends_with('\n') ? c.text : std::string(c.text) + '\n');
  }
}

TEST_F(StorageFormTest, RecordsMissingFieldsAreSkippedWithTheConsoleLine) {
  for (const char* text : {"", "music\n", "music*/Music*0*1\n", "music*/Music*0*1*ORVIK_USB\n",
                           "music*/Music*0*1*ORVIK_USB*Orvik\n", "music*/Music*0*1*ORVIK_USB*Orvik*SN1\n"}) {
    // The console file is emptied for each text, so each failed split must write exactly one line.
    write("/dev/console", "");
    EXPECT_FALSE(split_star_record(text)) << text;
    EXPECT_EQ(lines_of("/dev/console"), std::vector<std::string>{"EDIT ---- get value == NULL"}) << text;
  }
}

TEST_F(StorageFormTest, DeletingAShareMovesTheLaterOnesAndTheirCloudAccessDown) {
  const std::vector<std::string> shares{"a*/*1*1*L*V*S*1\n", "b*/*1*1*L*V*S*1\n", "c*/*1*1*L*V*S*1\n"};
  for (int i = 0; i < 3; ++i) core::config_set(share_key(i), shares[static_cast<std::size_t>(i)]);
  // Record 0 has no cloud-access value, so after it is deleted index 0 must take "cloud-b" from
  // index 1.
  core::config_set(cloud_access_key(1), "cloud-b");
  core::config_set(cloud_access_key(2), "cloud-c");

  delete_share_record(0);
  EXPECT_EQ(values("shared_usb_folder", 0), (std::vector<std::string>{shares[1], shares[2]}));
  EXPECT_EQ(setting("stowcloud_access0"), "cloud-b");
  EXPECT_EQ(setting("stowcloud_access1"), "cloud-c");
  EXPECT_EQ(setting("stowcloud_access2"), "");

  // Index 2 is already empty, so nothing is copied and only index 1 and its cloud-access value are
  // unset.
  delete_share_record(1);  // the last one
  EXPECT_EQ(values("shared_usb_folder", 0), std::vector<std::string>{shares[1]});
  EXPECT_EQ(setting("stowcloud_access0"), "cloud-b");
  EXPECT_EQ(setting("stowcloud_access1"), "");
}

}  // namespace
}  // namespace orvik::storage
