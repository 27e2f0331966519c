/*
 * Checks the firmware page functions against the files and settings they read, through the shared
 * template test fixture: the codes of the online check and the download, the version markers, the
 * digest marker, the release notes and the update host test.
 */
#include "template/firmware_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/status_files.h"
#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

class FirmwareFunctionsTest : public testing::TemplateTest {};

// The online check's pages poll these two codes: each is the 4-byte code of
// its own file, 0 before anything wrote it.
TEST_F(FirmwareFunctionsTest, CodesOfTheCheckAndTheDownloadComeFromTheirOwnFiles) {
  // Neither code file exists yet, so both read 0.
  EXPECT_EQ(call(autoup_status), "0");
  EXPECT_EQ(call(image_status), "0");
  struct Case {
    int check;
    int download;
  };
  // 1000 and 0 are not among the documented codes, showing that any stored code is printed as it
  // is.
  for (const Case c : {Case{9999, 1100}, Case{10000, 10008}, Case{10001, 10000}, Case{10002, 1000}, Case{0, 0}}) {
    ASSERT_TRUE(core::write_status_code("/tmp/auto_ctlfile", c.check));
    ASSERT_TRUE(core::write_status_code("/tmp/auto_image", c.download));
    EXPECT_EQ(call(autoup_status), std::to_string(c.check));
    EXPECT_EQ(call(image_status), std::to_string(c.download));
  }
}

TEST_F(FirmwareFunctionsTest, CheckVersionNamesEachMarkerAndUsesUpTheGreenOne) {
  EXPECT_EQ(call(check_version), "var updateFirmware = 0;\nvar updateGreen = 0;\nvar updateLanguage = 0;\n");
  // With no green marker present, nothing is run.
  EXPECT_TRUE(commands().empty());

  write("/tmp/have_new_img", "1");
  // An empty marker file still counts: only its presence is looked at.
  write("/tmp/have_new_language", "");
  EXPECT_EQ(call(check_version), "var updateFirmware = 1;\nvar updateGreen = 0;\nvar updateLanguage = 1;\n");

  std::remove(host("/tmp/have_new_img").c_str());
  write("/tmp/have_new_green", "1");
  EXPECT_EQ(call(check_version), "var updateFirmware = 0;\nvar updateGreen = 1;\nvar updateLanguage = 1;\n");
  // Reading the green marker issues one shell command that deletes it, so a later call reads 0 for
  // green again.
  EXPECT_EQ(commands(), std::vector<std::string>{"shell\trm /tmp/have_new_green"});
}

TEST_F(FirmwareFunctionsTest, DigestMarkerReadsZeroWhileTheDownloadIsChecked) {
  EXPECT_EQ(call(md5_have_checked), "1");
  write("/tmp/have_checked_md5", "1\n");
  EXPECT_EQ(call(md5_have_checked), "0");
}

TEST_F(FirmwareFunctionsTest, ReleaseNotesComeWholeUnderTheirHeadingOrNotAtAll) {
  EXPECT_EQ(call(get_upgrade_info), "");
  write("/tmp/upd_firm_info", "");
  EXPECT_EQ(call(get_upgrade_info), "");

  // The notes are written escaped by the check; they are copied unchanged,
  // line ends and all, however long they are.
  const std::string notes = "1. Faster Wi-Fi &lt;5 GHz&gt;<br>\n" + std::string(10000, 'x') + "\nlast line";
  write("/tmp/upd_firm_info", notes);
  EXPECT_EQ(call(get_upgrade_info), "<b>Release Notes:</b><br/>" + notes);
}

TEST_F(FirmwareFunctionsTest, AnUnreachableUpdateHostReadsZero) {
  set("upgrade_ftp_server", "ftp://127.0.0.1");
  EXPECT_EQ(call(detftp_valid), "0");
}

}  // namespace
}  // namespace orvik::template_
