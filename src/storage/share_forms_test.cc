/*
 * Tests share creation, editing and deletion by posting URL-encoded form bodies through the
 * storage form fixture. Each test then checks the status, the stored "shared_usb_folder" records,
 * whether action kShareAction was raised, and side effects such as /tmp/noPath and the console. A
 * refused field answers 400, while a dropped action answers 200 without raising the action, so
 * both status and records are checked. Records are compared as whole strings, which pins the field
 * order and the partition identity fields exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

using Records = std::vector<std::string>;

constexpr int kShareAction = 22;

class ShareFormTest : public testing::StorageFormTest {
 protected:
  // The stored record of a share on sda1: the given name, folder and access fields, followed by
  // the identity the scan reports for that partition.
  static std::string on_sda1(const std::string& head) {
    return head + "*ORVIK_USB*" + std::string(testing::kVendorModel) + '*' + std::string(testing::kUsbSerial) +
           "*1\n";
  }
  // The default access text also carries the writeAccess field, so "1&writeAccess=0" means read 1
  // and write 0.
  static std::string create(const std::string& name, const std::string& path,
                            const std::string& access = "1&writeAccess=0") {
    return "submit_flag=sharefolder_creat&shareName=" + name + "&folderPath=" + path + "&readAccess=" + access;
  }
  static Records shares() { return values("shared_usb_folder", 0); }
};

TEST_F(ShareFormTest, CreateStoresTheFolderAsSentOrThePartitionRoot) {
  struct Case {
    const char* path;
    const char* folder;
  };
  // Only a climb above the partition yields the root. "Music/../Photos" goes down one level, back
  // to zero and down again, so it is kept as sent, while "/../../etc" drops below zero at its
  // first "..". A trailing slash leaves the folder "/", which is stored as "/" either way.
  const Case cases[] = {
      {"/mnt/sda1/Music", "/Music"},
      {"/mnt/sda1", "/"},
      {"/mnt/sda1/", "/"},
      {"/mnt/sda1/../../etc", "/"},  // climbs above the partition: its root
      {"/mnt/sda1/Music/../Photos", "/Music/../Photos"},
      {"/mnt/sda1/Music/..", "/Music/.."},
      {"/mnt/sda1/./Music/", "/./Music/"},
      {"/mnt/sda1/%2e%2e", "/"},  // decodes to ".."
  };
  for (const Case& c : cases) {
    // Clearing index 0 makes every case land at the same index instead of filling up the list.
    core::config_unset("shared_usb_folder0");
    EXPECT_EQ(post(create("music", c.path)), 200) << c.path;
    EXPECT_EQ(shares(), Records{on_sda1(std::string("music*") + c.folder + "*1*0")}) << c.path;
    EXPECT_TRUE(raised(kShareAction)) << c.path;
  }
  // The console line is printed before any field is read, so it comes first.
  const Records console = lines_of("/dev/console");
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.front(), "create not defined HDD_MULTI_USER================");
}

TEST_F(ShareFormTest, CreateGoesToTheFirstFreeIndexAndTakesThePartitionsIdentity) {
  EXPECT_EQ(post(create("music", "/mnt/sda1/Music")), 200);
  // The second share takes the next free index and carries sda2's own label, model, serial and
  // trailing field, not sda1's.
  EXPECT_EQ(post(create("backup", "/mnt/sda2/Backup", "0&writeAccess=1")), 200);
  const Records stored = shares();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], on_sda1("music*/Music*1*0"));
  EXPECT_EQ(stored[1], "backup*/Backup*0*1*T Drive (1.46 GB)*" + std::string(testing::kVendorModel) + '*' +
                           std::string(testing::kUsbSerial) + "*2\n");
}

TEST_F(ShareFormTest, BadFieldsAreRefusedWithoutAnyChange) {
  const char* bodies[] = {
      "submit_flag=sharefolder_creat&shareName=a/b&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=a*b&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=a%3Cb&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=a%0Ab&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Mu*sic&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Mu%7Csic&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Music%01&readAccess=1&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Music&readAccess=2&writeAccess=0",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=",
      "submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=01",
      "submit_flag=sharefolder_edit&shareName=a*b&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=0"
      "&old_shareName=music&volumeName=ORVIK_USB&deviceName=Orvik",
      "submit_flag=sharefolder_edit&shareName=tunes&folderPath=/mnt/sda1/Music&readAccess=yes&writeAccess=0"
      "&old_shareName=music&volumeName=ORVIK_USB&deviceName=Orvik",
  };
  // A share exists first, so the edit bodies have a record to match and "unchanged" is compared
  // against a non-empty list.
  EXPECT_EQ(post(create("music", "/mnt/sda1/Music")), 200);
  const Records before = shares();
  for (const char* body : bodies) {
    EXPECT_EQ(post(body), 400) << body;
    EXPECT_FALSE(raised(kShareAction)) << body;
    EXPECT_EQ(shares(), before) << body;
  }
  // Refusal happens before the directory check, so no refused body writes /tmp/noPath.
  EXPECT_FALSE(read("/tmp/noPath").has_value());
}

TEST_F(ShareFormTest, FoldersOffAPresentPartitionChangeNothing) {
  std::filesystem::create_directories(host("/tmp/mnt/sda3/Films"));  // listed nowhere
  std::filesystem::create_symlink("../../sda2/Backup", host("/tmp/mnt/sda1/Music/elsewhere"));
  std::filesystem::create_symlink("/etc", host("/tmp/mnt/sda1/Music/system"));
  std::filesystem::create_directories(host("/home/user"));
  // Each path exists but fails a different check. "/home/user" lies outside the mount root, and
  // "/mnt//sda1" yields an empty mount-point name. The two links resolve onto sda2 or outside
  // every partition, so the holding partition is not sda1.
  for (const char* path : {"/home/user", "/mnt/sda3/Films", "/mnt//sda1/Music", "/mnt/sda1/Music/elsewhere",
                           "/mnt/sda1/Music/system", "/mnt/sda1/Music/elsewhere/.", "/tmp/mnt/sda1/Music"}) {
    EXPECT_EQ(post(create("music", path)), 200) << path;
    EXPECT_FALSE(raised(kShareAction)) << path;
    EXPECT_EQ(shares(), Records{}) << path;
  }
}

TEST_F(ShareFormTest, MissingFolderIsReportedThroughTheNoPathFile) {
  struct Case {
    const char* sent;
    const char* path;
  };
  const Case cases[] = {
      {"/mnt/sda1/Films", "/mnt/sda1/Films"},
      {"/mnt/sda1/%252e%252e", "/mnt/sda1/%2e%2e"},
      {"/mnt/sda9", "/mnt/sda9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(post(create("films", c.sent)), 200) << c.sent;
    EXPECT_FALSE(raised(kShareAction)) << c.sent;
    EXPECT_EQ(read("/tmp/noPath").value_or(""), c.path) << c.sent;
  }
  EXPECT_EQ(shares(), Records{});
}

TEST_F(ShareFormTest, EditReplacesTheNamedShareOfThePartition) {
  EXPECT_EQ(post(create("music", "/mnt/sda1/Music")), 200);
  EXPECT_EQ(post(create("photos", "/mnt/sda1/Photos")), 200);
  const std::string edit =
      "submit_flag=sharefolder_edit&shareName=tunes&folderPath=/mnt/sda1/Documents&readAccess=0&writeAccess=1"
      "&volumeName=whatever&deviceName=whatever&old_shareName=";
  EXPECT_EQ(post(edit + "nothing"), 200);  // no such share
  EXPECT_FALSE(raised(kShareAction));
  // sda1 has a serial, so find_share matches by serial, and the record at index 1 is replaced in
  // place and keeps its position.
  EXPECT_EQ(post(edit + "photos"), 200);  // the disk has a serial: label and model do not matter
  EXPECT_TRUE(raised(kShareAction));
  EXPECT_EQ(shares(), (Records{on_sda1("music*/Music*1*0"), on_sda1("tunes*/Documents*0*1")}));
}

TEST_F(ShareFormTest, WithoutASerialEditAndDeleteMatchLabelAndModel) {
  // With this file present, the scan reports no serial, as the empty field in the stored record
  // shows. Matching then falls back to the label plus a vendor-model that starts with deviceName.
  write("/proc/scsi/usb-storage/2", "   Host scsi2: usb-storage\n");
  EXPECT_EQ(post(create("music", "/mnt/sda1/Music")), 200);
  const std::string edit =
      "submit_flag=sharefolder_edit&shareName=tunes&folderPath=/mnt/sda1/Music&readAccess=1&writeAccess=1"
      "&old_shareName=music";
  EXPECT_EQ(post(edit + "&volumeName=OTHER&deviceName=Orvik"), 200);
  EXPECT_EQ(post(edit + "&volumeName=ORVIK_USB&deviceName=Acme"), 200);
  // Neither the wrong label nor a deviceName that does not start the vendor-model finds the share.
  EXPECT_FALSE(raised(kShareAction));
  EXPECT_EQ(post(edit + "&volumeName=ORVIK_USB&deviceName=Orvik"), 200);
  EXPECT_TRUE(raised(kShareAction));
  const std::string tail = "*ORVIK_USB*" + std::string(testing::kVendorModel) + "**1\n";
  EXPECT_EQ(shares(), Records{"tunes*/Music*1*1" + tail});

  const std::string del = "submit_flag=sharefolder_delete&delete_sharefolder_name=tunes"
                          "&delete_folder_path=/mnt/sda1/Music&usb_device_name=Orvik&volumeName=";
  EXPECT_EQ(post(del + "OTHER"), 200);
  EXPECT_EQ(shares().size(), 1u);
  EXPECT_EQ(post(del + "ORVIK_USB"), 200);
  EXPECT_EQ(shares(), Records{});
}

TEST_F(ShareFormTest, DeleteRemovesTheNamedShareOfTheDiskAndClosesTheGap) {
  for (const char* name : {"music", "photos", "docs"}) EXPECT_EQ(post(create(name, "/mnt/sda1/Music")), 200);
  // Cloud access for index 1 is set so the test can see it follow its share down to index 0 once
  // the gap is closed.
  core::config_set("stowcloud_access1", "1");
  const std::string del = "submit_flag=sharefolder_delete&volumeName=x&usb_device_name=x&delete_sharefolder_name=";
  EXPECT_EQ(post(del + "nothing&delete_folder_path=/mnt/sda1/Music"), 200);
  // A path outside the mount root names no disk, so the action is dropped even though the share
  // name exists.
  EXPECT_EQ(post(del + "music&delete_folder_path=/etc/config"), 200);
  EXPECT_FALSE(raised(kShareAction));
  EXPECT_EQ(shares().size(), 3u);
  EXPECT_EQ(post(del + "music&delete_folder_path=/mnt/sda1/Music"), 200);
  EXPECT_TRUE(raised(kShareAction));
  EXPECT_EQ(shares(), (Records{on_sda1("photos*/Music*1*0"), on_sda1("docs*/Music*1*0")}));
  EXPECT_EQ(setting("stowcloud_access0"), "1");
}

}  // namespace
}  // namespace orvik::storage
