/*
 * Tests the storage page template functions against the sandbox disk of StorageFormTest: the
 * partition lists, the device approval gate, the available and approved device tables, the
 * shared-folder variables, GBK vendor texts, escaping of hostile disk texts, the folder tree
 * nodes, the missing-path flag and the share kind radios. Each test sets configuration keys or
 * sandbox files, then runs handlers through call(), which captures their output as a string. It
 * compares whole pages or searches them for fragments. Some tests also post forms through the
 * fixture so the handlers see what those forms stored.
 */
#include "storage/storage_page_functions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/device_approval.h"
#include "storage/gbk_text.h"
#include "storage/storage_form_test_support.h"
#include "template/strings/language_state.h"

namespace orvik::storage {
namespace {

using template_::TemplateHandler;

// The sandbox disk as the pages show it: sda (9168 MiB) with sda1 FAT32
// "ORVIK_USB" (7632 MiB, letter U) and sda2 EXT4 without a label (1504 MiB,
// letter T), 2 MiB free on each.
constexpr std::string_view kSda2Label = "T Drive &#40;1.46 GB&#41;";
// The sandbox vendor file of the USB disk. Writing it changes the vendor part of the vendor-model
// text the pages show, as the GBK and escaping tests do.
constexpr std::string_view kVendorFile = "/sys/devices/usb/host2/target2:0:0/2:0:0:0/vendor";

// "中国" in GBK and in UTF-8.
constexpr std::string_view kChinaGbk = "\xD6\xD0\xB9\xFA";
constexpr std::string_view kChinaUtf8 = "\xE4\xB8\xAD\xE5\x9B\xBD";

class StoragePageTest : public testing::StorageFormTest {
 protected:
  // Starts with usb_enableUSB at "0", open to all, and with the few page strings the expected
  // texts use, such as "Admin" and "Not shared here".
  void SetUp() override {
    StorageFormTest::SetUp();
    set("usb_enableUSB", "0");
    // The language state is reset before strings are added so texts from another test do not
    // linger; TearDown resets it again.
    template_::language_state() = {};
    template_::language_state().strings.add_text(
        "usb_access_admin=\"Admin\";\nusb_access_no_pass=\"No password\";\n"
        "usb_not_share=\"Not shared here\";\nusb_share_basic=\"Basic\";\n"
        "usb_share_print=\"Print\";\nstowline_vault=\"Vault\";\n");
  }
  void TearDown() override {
    template_::language_state() = {};
    StorageFormTest::TearDown();
  }

  static std::string call(TemplateHandler fn) {
    char* data = nullptr;
    std::size_t size = 0;
    // open_memstream grows a malloc'd buffer; `data` and `size` are only valid after fclose, and
    // the buffer must then be freed.
    std::FILE* out = ::open_memstream(&data, &size);
    fn(out, {});
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
  }

  // Completes a share record on the sandbox disk from its head (name, folder, access). It appends
  // the label, the fixture's vendor-model and serial, then the one-character partition suffix.
  static std::string on_sda(std::string_view head, std::string_view label, char suffix) {
    return std::string(head) + '*' + std::string(label) + '*' + std::string(testing::kVendorModel) + '*' +
           std::string(testing::kUsbSerial) + '*' + suffix + '\n';
  }
};

// One centred table cell as the device tables write it.
std::string cell(std::string_view html) { return "\t<TD nowrap align=center>" + std::string(html) + "</TD>\n"; }

TEST_F(StoragePageTest, PartitionListsOfTheSandboxDisk) {
  struct Case {
    TemplateHandler fn;
    const char* name;
    std::string expected;
  };
  const std::string vendor(testing::kVendorModel);
  // In the expected forms, sda1 appears as drive U with its label. sda2, without a label, appears
  // as "T Drive (1.46 GB)" with the parentheses escaped, and paths are given under /mnt, the link
  // to tmp/mnt.
  const Case cases[] = {
      {show_usbDevice, "show_usbDevice",
       "<option value=\"U\" class=\"bgcol\">U:(ORVIK_USB)</option>\n"
       "<option value=\"T\" class=\"bgcol\">T:(" + std::string(kSda2Label) + ")</option>\n"},
      {show_devices, "show_devices",
       "var dev0=\"sda1*0*" + vendor + "*U*ORVIK_USB\";\nvar dev_vol0=\"ORVIK_USB\";\n"
       "var dev1=\"sda2*1*" + vendor + "*T*" + std::string(kSda2Label) + "\";\nvar dev_vol1=\"" +
           std::string(kSda2Label) + "\";\nvar disk_num=2;\nvar device_num=1;\n"},
      {change_folder_path, "change_folder_path",
       "var sda_U0=\"/mnt/sda1*U\";\nvar sda_U1=\"/mnt/sda2*T\";\nvar sda_num=2;\n"},
      {change_folder_path_fstype, "change_folder_path_fstype",
       "var sda_U0=\"/mnt/sda1*U*FAT32\";\nvar sda_U1=\"/mnt/sda2*T*EXT4\";\nvar sda_num=2;\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.fn), c.expected) << c.name;
}

TEST_F(StoragePageTest, DeviceIsBlockedUnlessAccessIsOpenOrItsSerialIsApproved) {
  struct Case {
    const char* what;
    const char* enable;
    std::vector<std::string> records;  // USB_approved_device1, 2, ...; "" leaves a gap
    bool blocked;
  };
  const std::string serial(testing::kUsbSerial);
  // A record approves only when the text after its last '*' equals the whole serial. The list is
  // read from USB_approved_device1 and stops at the first empty key, so a record after a gap is
  // never seen.
  const Case cases[] = {
      {"open to all", "0", {}, false},
      {"limited, none approved", "1", {}, true},
      {"unset counts as limited", nullptr, {}, true},
      {"approved second", "1", {"L*V*1 GB*OTHER", "ORVIK_USB*V*8.95 GB*" + serial}, false},
      {"serial must match whole", "1", {"L*V*1 GB*X" + serial}, true},
      {"record without a star", "1", {serial}, true},
      {"list ends at a gap", "1", {"L*V*1 GB*OTHER", "", "L*V*1 GB*" + serial}, true},
  };
  PartitionInfo partition;
  partition.serial = serial;
  for (const Case& c : cases) {
    if (c.enable) {
      set("usb_enableUSB", c.enable);
    } else {
      core::config_unset("usb_enableUSB");
    }
    // Records of an earlier case are cleared so each case sees only its own list.
    for (int n = 1; n <= 3; ++n) core::config_unset("USB_approved_device" + std::to_string(n));
    for (std::size_t i = 0; i < c.records.size(); ++i)
      if (!c.records[i].empty()) set("USB_approved_device" + std::to_string(i + 1), c.records[i]);
    EXPECT_EQ(device_blocked(partition), c.blocked) << c.what;
  }
}

TEST_F(StoragePageTest, LimitedAccessListsNothingUntilTheDiskIsApproved) {
  set("usb_enableUSB", "1");
  set("USB_approved_device1", "OTHER*Other Disk*2 GB*OTHERSERIAL");
  // While the disk is blocked, none of the listing functions shows its partitions, and their
  // counts are zero.
  EXPECT_EQ(call(show_usbDevice), "");
  EXPECT_EQ(call(show_devices), "var disk_num=0;\nvar device_num=0;\n");
  EXPECT_EQ(call(change_folder_path), "var sda_num=0;\n");
  EXPECT_EQ(call(change_folder_path_fstype), "var sda_num=0;\n");
  EXPECT_EQ(call(show_usb_fileder_items), "var list_disk_num=0;\nvar folder_number=0;\nvar not_shared_number=0;\n");
  // The disk can still be approved.
  EXPECT_NE(call(show_available_devices).find("value='07A1B2C3D4E5F601'"), std::string::npos);

  // Approving by serial through the usb_approved_add form makes the same partitions listable
  // again.
  EXPECT_EQ(post("submit_flag=usb_approved_add&ava_devname=" + std::string(testing::kUsbSerial)), 200);
  EXPECT_EQ(call(change_folder_path), "var sda_U0=\"/mnt/sda1*U\";\nvar sda_U1=\"/mnt/sda2*T\";\nvar sda_num=2;\n");
}

TEST_F(StoragePageTest, AvailableDevicesShowEachDiskOnceMountedOrNot) {
  // A second USB disk, sdb with one partition that is not mounted: it is
  // the third record, so its row carries number 3.
  partitions({{"sda", 9388096}, {"sda1", 7815168}, {"sda2", 1540096}, {"sdb", 2097152}, {"sdb1", 2096128}});
  write("/sim/parted-sdb", "Partition Table: msdos\n\nNumber  Start   End     Size    Type     File system  Flags\n"
                           " 1      32.3kB  2147MB  2147MB  primary\n");
  usb_disk("sdb", "3", "SERIAL-B");
  volume("sdb1", "vfat", "PHOTOS", "FAT32");
  const std::string vendor(testing::kVendorModel);
  // Rows alternate odd_line and even_line, and ava_num counts the rows written.
  EXPECT_EQ(call(show_available_devices),
            "<TR class='odd_line'>\n"
            "\t<TD nowrap align=center><input type=radio name=ava_devname id='ava_devname1' "
            "value='07A1B2C3D4E5F601'><label for='ava_devname1'></label></TD>\n" +
                cell("ORVIK_USB") + cell(vendor) + cell("8.95 GB") +
                "</TR>\n"
                "<TR class='even_line'>\n"
                "\t<TD nowrap align=center><input type=radio name=ava_devname id='ava_devname3' "
                "value='SERIAL-B'><label for='ava_devname3'></label></TD>\n" +
                cell("PHOTOS") + cell(vendor) + cell("2 GB") + "</TR>\n <script> var ava_num=2;</script>");
  // The unmounted partition is not listed for sharing.
  EXPECT_EQ(call(show_devices).find("sdb1"), std::string::npos);
}

TEST_F(StoragePageTest, ApprovedDevicesSplitFromTheEndAndSkipShortRecords) {
  // With no approved records only the count is written.
  EXPECT_EQ(call(show_approved_devices), " <script> var app_num=0;</script>");
  set("USB_approved_device1", "ORVIK_USB*Orvik Flash Disk*8.95 GB*07A1B2C3D4E5F601");
  set("USB_approved_device2", "too*short*record");
  set("USB_approved_device3", "a*b (c)*Big Disk*931.51 GB*SER3");
  // Record 2 has too few fields and is skipped, yet record 3 keeps its number in the id and value.
  // Splitting from the end leaves "a*b (c)" as its label, shown with the parentheses escaped, and
  // app_num counts only the two rows written.
  EXPECT_EQ(call(show_approved_devices),
            "<TR class='odd_line'>\n"
            "\t<TD nowrap align=center><input type=radio name=app_devname id='app_devname1' value='1'>"
            "<label for ='app_devname1'></label></TD>\n" +
                cell("ORVIK_USB") + cell("Orvik Flash Disk") + cell("8.95 GB") +
                "</TR>\n"
                "<TR class='even_line'>\n"
                "\t<TD nowrap align=center><input type=radio name=app_devname id='app_devname3' value='3'>"
                "<label for ='app_devname3'></label></TD>\n" +
                cell("a*b &#40;c&#41;") + cell("Big Disk") + cell("931.51 GB") +
                "</TR>\n <script> var app_num=2;</script>");
}

TEST_F(StoragePageTest, PartitionsWithoutSharesGetOneNotSharedLineEach) {
  const std::string tail = "*" + std::string(testing::kVendorModel) + "\";\n";
  // Each partition with no share gets one "Not shared here" row with the "admin" access texts, so
  // both partitions count as not shared.
  EXPECT_EQ(call(show_usb_fileder_items),
            "var usb_sharefolder0=\"/*/mnt/sda1*7.45 GB*2 MB*Not shared here*admin*admin*FAT32*U*Not Shared" +
                tail +
                "var usb_sharefolder_volname0=\"ORVIK_USB\"; \n"
                "var stowcloud_access0=\"\";\n"
                "var fd_num_in_disk0=1; \n"
                "var usb_sharefolder1=\"/*/mnt/sda2*1.46 GB*2 MB*Not shared here*admin*admin*EXT4*T*Not Shared" +
                tail + "var usb_sharefolder_volname1=\"" + std::string(kSda2Label) +
                "\"; \n"
                "var stowcloud_access1=\"\";\n"
                "var fd_num_in_disk1=1; \n"
                "var list_disk_num=2;\nvar folder_number=2;\nvar not_shared_number=2;\n");
}

TEST_F(StoragePageTest, EqualShareNamesOnTwoPartitionsAreToldApartByDriveLetter) {
  set("shared_usb_folder0", on_sda("media*/Music*1*0", "ORVIK_USB", '1'));
  set("shared_usb_folder1", on_sda("media*/*0*1", "T Drive (1.46 GB)", '2'));
  set("shared_usb_folder2", "photos*/*1*1*PHOTOS*Other Disk*OTHER*1\n");  // another disk: not listed
  set("shared_usb_folder3", "broken*record\n");                            // skipped, the walk goes on
  set("shared_usb_folder4", on_sda("docs*/Documents*1*1", "ORVIK_USB", '1'));
  set("stowcloud_access0", "1");
  set("stowcloud_access1", "0");
  set("stowcloud_access4", "1");
  const std::string tail = "*" + std::string(testing::kVendorModel) + "\";\n";
  // The shares of sda1 come first in record order, then its one not-shared row, then sda2's share;
  // sda2, whose one share is its root, gets no not-shared row. The second "media" shows as
  // "media(T)" with escaped parentheses, and each stowcloud_access value follows its share. Read
  // and write values "1" and "0" show as "Admin" and "No password".
  EXPECT_EQ(call(show_usb_fileder_items),
            "var usb_sharefolder0=\"/Music*/mnt/sda1*7.45 GB*2 MB*media*Admin*No password*FAT32*U*media" + tail +
                "var usb_sharefolder_volname0=\"ORVIK_USB\"; \n"
                "var stowcloud_access0=\"1\";\n"
                "var usb_sharefolder1=\"/Documents*/mnt/sda1*7.45 GB*2 MB*docs*Admin*Admin*FAT32*U*docs" + tail +
                "var usb_sharefolder_volname1=\"ORVIK_USB\"; \n"
                "var stowcloud_access1=\"1\";\n"
                "var usb_sharefolder2=\"/*/mnt/sda1*7.45 GB*2 MB*Not shared here*admin*admin*FAT32*U*Not Shared" +
                tail +
                "var usb_sharefolder_volname2=\"ORVIK_USB\"; \n"
                "var stowcloud_access2=\"\";\n"
                "var fd_num_in_disk0=3; \n"
                "var usb_sharefolder3=\"/*/mnt/sda2*1.46 GB*2 MB*media&#40;T&#41;*No password*Admin*EXT4*T*media" +
                tail + "var usb_sharefolder_volname3=\"" + std::string(kSda2Label) +
                "\"; \n"
                "var stowcloud_access3=\"0\";\n"
                "var fd_num_in_disk1=1; \n"
                "var list_disk_num=2;\nvar folder_number=4;\nvar not_shared_number=1;\n");
}

TEST_F(StoragePageTest, GbkVendorIsShownInUtf8) {
  // The vendor text is written in GBK, then the disk is approved through the form.
  write(kVendorFile, std::string(kChinaGbk) + "\n");
  const std::string utf8 = std::string(kChinaUtf8) + " Flash Disk";
  EXPECT_EQ(post("submit_flag=usb_approved_add&ava_devname=" + std::string(testing::kUsbSerial)), 200);
  // The stored record keeps the GBK bytes; the pages convert them when they write them.
  EXPECT_EQ(setting("USB_approved_device1"),
            "ORVIK_USB*" + std::string(kChinaGbk) + " Flash Disk*8.95 GB*" + std::string(testing::kUsbSerial));
  for (TemplateHandler fn : {show_available_devices, show_approved_devices}) {
    const std::string page = call(fn);
    EXPECT_NE(page.find(cell(utf8)), std::string::npos) << page;
    // No raw GBK bytes may reach either table.
    EXPECT_EQ(page.find(kChinaGbk), std::string::npos) << page;
  }
  EXPECT_NE(call(show_devices).find("var dev0=\"sda1*0*" + utf8 + "*U*"), std::string::npos);
}

// disk_text_utf8 converts only text that opens with a valid GBK pair and leaves other text as it
// is. It stops at the first pair it cannot convert and drops what follows.
TEST(GbkText, ConvertsTextsThatOpenWithAGbkCharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  std::string long_gbk, long_utf8;
  // The input repeats the pair 60 times, far more than the output may hold.
  for (int i = 0; i < 60; ++i) long_gbk += kChinaGbk;
  for (int i = 0; i < 21; ++i) long_utf8 += kChinaUtf8;  // 126 bytes: a 43rd character would pass 127
  const Case cases[] = {
      {"plain ASCII", "Orvik    Flash Disk", "Orvik    Flash Disk"},
      {"GBK with ASCII after it", std::string(kChinaGbk) + " Disk", std::string(kChinaUtf8) + " Disk"},
      {"one byte only", "\xD6", "\xD6"},
      {"second byte below 0x40", "\xD6\x3F\xB9\xFA", "\xD6\x3F\xB9\xFA"},
      {"second byte 0xFF", "\xD6\xFF", "\xD6\xFF"},
      {"first byte 0x80", "\x80\xD0", "\x80\xD0"},
      {"broken part-way", std::string(kChinaGbk) + "\xB9\x20x", std::string(kChinaUtf8)},
      {"cut at the byte limit", long_gbk, long_utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(disk_text_utf8(c.text), c.expected) << c.what;
}

TEST_F(StoragePageTest, HostileDiskTextsAreEscapedEverywhere) {
  // Each disk text the pages read (label, vendor, serial) and each stored record or node holding
  // them is given markup and quote characters.
  volume("sda1", "vfat", "<script>\"x'</script>", "FAT32");
  write(kVendorFile, "Evil\"</script><b>\n");
  write("/proc/scsi/usb-storage/2", "Serial Number: A'><b>\\\n");
  const std::string serial = "A'><b>\\";
  set("USB_approved_device1", "<script>\"x'</script>*Evil\"</script><b> Flash Disk*8.95 GB*" + serial);
  set("shared_usb_folder0", "<i>\"*/<i>*1*1*<script>\"x'</script>*Evil\"</script><b> Flash Disk*" + serial +
                                "*1\n");
  set("node0", "-1*</script>\"*1*/mnt*1*folder");
  set("nodevol1", "<script>\"x'</script>(U:)");

  // These are the forms the pages must write: angle brackets as named entities, and quotes and the
  // backslash as numeric ones.
  const std::string label = "&lt;script&gt;&#34;x&#39;&lt;/script&gt;";
  const std::string vendor = "Evil&#34;&lt;/script&gt;&lt;b&gt; Flash Disk";
  struct Case {
    TemplateHandler fn;
    const char* name;
    std::vector<std::string> shown;  // escaped texts the output must hold
  };
  const Case cases[] = {
      {show_available_devices, "show_available_devices", {label, vendor, "value='A&#39;&gt;&lt;b&gt;&#92;'"}},
      {show_approved_devices, "show_approved_devices", {label, vendor}},
      {show_usb_fileder_items, "show_usb_fileder_items", {label, vendor, "&lt;i&gt;&#34;"}},
      {show_usbDevice, "show_usbDevice", {label}},
      {show_devices, "show_devices", {label, vendor}},
      {show_tree, "show_tree", {"&lt;/script&gt;&#34;", label}},
  };
  for (const Case& c : cases) {
    const std::string page = call(c.fn);
    for (const std::string& text : c.shown) EXPECT_NE(page.find(text), std::string::npos) << c.name << ": " << page;
    // None of the raw fragments may appear in any page, whichever function writes it.
    for (const char* raw : {"<script>\"", "</script>\"", "<b>", "<i>", "x'", "A'"})
      EXPECT_EQ(page.find(raw), std::string::npos) << c.name << " writes " << raw << ": " << page;
  }
}

TEST_F(StoragePageTest, TreeNodesThenTheirCountThenPartitionNames) {
  set("node0", "-1*My Router*1*/mnt*1*folder");
  set("node1", "0*1*/mnt/sda1*1*folder");
  set("node2", "1*My \"best\"*0*/mnt/sda1/My \"best\"*0*folder");
  set("node4", "after a gap");
  set("nodevol1", "ORVIK_USB(U:)");
  set("nodevol3", "after a gap");
  // Nodes are read from node0 up to the first empty key, so node4 is not written and nodeNumber is
  // 3; spaces become the nbsp entity and quotes are escaped. Partition names are read from
  // nodevol1 on, so nodevol3 after the gap is not written.
  EXPECT_EQ(call(show_tree),
            "var node0 =\"-1*My&nbsp;Router*1*/mnt*1*folder\";\n"
            "var node1 =\"0*1*/mnt/sda1*1*folder\";\n"
            "var node2 =\"1*My&nbsp;&#34;best&#34;*0*/mnt/sda1/My&nbsp;&#34;best&#34;*0*folder\";\n"
            "var nodeNumber=3;\n"
            "var nodevol1 =\"ORVIK_USB&#40;U:&#41;\";\n");
  core::config_unset("node0");
  // With node0 gone no node is written and the count is 0, while nodevol1 is still read.
  EXPECT_EQ(call(show_tree), "var nodeNumber=0;\nvar nodevol1 =\"ORVIK_USB&#40;U:&#41;\";\n");
}

TEST_F(StoragePageTest, CheckPathReportsAMissingFolderOnce) {
  // With no flag file the path counts as found, shown as 1.
  EXPECT_EQ(call(check_path), "var noThisPath = 1;\n");
  // Creating a share of a folder that does not exist leaves the flag file behind.
  EXPECT_EQ(post("submit_flag=sharefolder_creat&shareName=music&folderPath=/mnt/sda1/Nothing"
                 "&readAccess=1&writeAccess=0"),
            200);
  ASSERT_TRUE(read("/tmp/noPath").has_value());
  // The first call after that reports 0 and deletes the file, so the next call reports 1 again.
  EXPECT_EQ(call(check_path), "var noThisPath = 0;\n");
  EXPECT_FALSE(read("/tmp/noPath").has_value());
  EXPECT_EQ(call(check_path), "var noThisPath = 1;\n");
}

TEST_F(StoragePageTest, ShareKindRadiosUseThePageLanguage) {
  // Each row is its fixed opening, then the label text from the language strings, then the closing
  // label; the separator row comes last.
  EXPECT_EQ(call(stowcloud_radio),
            "<TR><TD colspan=2><input type='radio' name='basic_radio' checked id='basic_radio_basic'>"
            "<label for='basic_radio_basic'>Basic</label>\n"
            "<TR><TD colspan=2><input type='radio' name='basic_radio' id='basic_radio_share' "
            "onclick='location.href=\"RMT_print.htm\"'><label for='basic_radio_share'>Print</label>\n"
            "<TR><TD colspan=2><input type='radio' name='basic_radio' id='basic_radio_vault' "
            "onclick='location.href=\"RMT_vault.htm\"'><label for='basic_radio_vault'>Vault</label>\n"
            "<TR><TD colspan=2><img src=/liteblue.gif width=100% height=12></TD></TR>\n");
}

}  // namespace
}  // namespace orvik::storage
