/*
 * Drives the approved-device forms through post() on the storage test fixture, whose scanned disk
 * takes its serial and vendor-model from testing constants. Adding is checked for matching by part
 * of a serial and for rewriting an existing record in place. Bad input is checked for its status
 * code and for leaving the settings untouched. Deleting is checked for changing nothing until
 * run_raised_actions runs the raised action, which removes the row and moves later rows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apply/action_runner.h"
#include "storage/storage_forms.h"
#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

using Rows = std::vector<std::string>;

// The action numbers raised() is asked about for the add and delete forms.
constexpr int kAddAction = 27;
constexpr int kDeleteAction = 28;

class ApprovedDeviceTest : public testing::StorageFormTest {
 protected:
  // The USB_approved_device values from index 1, in order.
  static Rows approved() { return values("USB_approved_device", 1); }
  // The record an add should write for the fixture's disk; only the label varies between cases.
  static std::string sda_record(const std::string& label) {
    return label + '*' + std::string(testing::kVendorModel) + "*8.95 GB*" + std::string(testing::kUsbSerial);
  }
};

TEST_F(ApprovedDeviceTest, AddingByPartOfTheSerialKeepsOneRecordPerDevice) {
  // "B2C3D4" is only part of the disk's serial, which is enough for a match.
  EXPECT_EQ(post("submit_flag=usb_approved_add&ava_devname=B2C3D4"), 200);
  EXPECT_TRUE(raised(kAddAction));
  EXPECT_EQ(approved(), Rows{sda_record("ORVIK_USB")});

  // Added again, the device keeps its place; the label may have changed.
  core::config_set("USB_approved_device2", "OTHER*Acme Stick*1 GB*XYZ");
  // The volume is relabelled before the second add, so the expected row 1 carries the new label
  // while row 2 is left alone.
  volume("sda1", "vfat", "RENAMED", "FAT32");
  EXPECT_EQ(post(std::string("submit_flag=usb_approved_add&ava_devname=") + std::string(testing::kUsbSerial)), 200);
  EXPECT_EQ(approved(), (Rows{sda_record("RENAMED"), "OTHER*Acme Stick*1 GB*XYZ"}));
}

TEST_F(ApprovedDeviceTest, UnknownOrBadSerialsChangeNothing) {
  struct Case {
    const char* body;
    int status;
  };
  // An unknown serial or a missing field is answered 200 but changes nothing; an empty value or
  // one holding '*' is answered 400.
  const Case cases[] = {
      {"submit_flag=usb_approved_add&ava_devname=NOSUCHSERIAL", 200},
      {"submit_flag=usb_approved_add", 200},
      {"submit_flag=usb_approved_add&ava_devname=", 400},
      {"submit_flag=usb_approved_add&ava_devname=B2*C3", 400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(post(c.body), c.status) << c.body;
    EXPECT_FALSE(raised(kAddAction)) << c.body;
    EXPECT_EQ(approved(), Rows{}) << c.body;
  }
}

TEST_F(ApprovedDeviceTest, DeletingHandsTheRowToTheActionWhichRenumbers) {
  const Rows three{"A*V*1 GB*S1", "B*V*1 GB*S2", "C*V*1 GB*S3"};
  for (std::size_t i = 0; i < three.size(); ++i)
    core::config_set("USB_approved_device" + std::to_string(i + 1), three[i]);

  // Zero, a number past the list, a negative number, a number followed by other text and empty
  // text are all refused and raise nothing.
  for (const char* bad : {"0", "4", "-1", "1x", ""}) {
    EXPECT_EQ(post(std::string("submit_flag=usb_approved_del&select_approved_item=") + bad), 400) << bad;
    EXPECT_FALSE(raised(kDeleteAction)) << bad;
  }
  EXPECT_EQ(post("submit_flag=usb_approved_del&select_approved_item=1"), 200);
  EXPECT_EQ(apply::apply_state().parameters.approved_delete_index, "1");
  EXPECT_EQ(approved(), three);  // the form itself changes nothing

  // Running the raised action performs the delete: rows 2 and 3 move up and the old last key is
  // emptied.
  apply::run_raised_actions(apply::apply_state());
  EXPECT_EQ(approved(), (Rows{"B*V*1 GB*S2", "C*V*1 GB*S3"}));
  EXPECT_EQ(setting("USB_approved_device3"), "");

  delete_approved_device("2");
  EXPECT_EQ(approved(), Rows{"B*V*1 GB*S2"});
  // Indexes past the list and non-numeric ones are ignored.
  delete_approved_device("5");
  delete_approved_device("x");
  EXPECT_EQ(approved(), Rows{"B*V*1 GB*S2"});
}

}  // namespace
}  // namespace orvik::storage
