// The storage template functions through the real binary, on the disk the
// device image ships with (sda1 FAT32 "ORVIK_USB", sda2 EXT4 unlabelled).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

TEST(StorageTemplates, PartitionListsOfTheAttachedDisk) {
  Sandbox box;
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
  const std::map<std::string, std::optional<std::string>> admin = {
      {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="}};
  box.write("/www/USB_test.htm",
            "<select><% show_usbDevice() %></select>\n<script>\n<% change_folder_path_fstype() %></script>\n");

  box.set("usb_enableUSB", "0");
  Response open = box.request({.script = "/www/USB_test.htm", .env = admin});
  EXPECT_EQ(open.status, 200) << open.raw;
  EXPECT_EQ(open.body,
            "<select><option value=\"U\" class=\"bgcol\">U:(ORVIK_USB)</option>\n"
            "<option value=\"T\" class=\"bgcol\">T:(T Drive &#40;1.46 GB&#41;)</option>\n</select>\n"
            "<script>\nvar sda_U0=\"/mnt/sda1*U*FAT32\";\nvar sda_U1=\"/mnt/sda2*T*EXT4\";\nvar sda_num=2;\n"
            "</script>\n");

  // Access limited to approved devices, none approved: nothing listed.
  box.set("usb_enableUSB", "1");
  Response limited = box.request({.script = "/www/USB_test.htm", .env = admin});
  EXPECT_EQ(limited.body, "<select></select>\n<script>\nvar sda_num=0;\n</script>\n");
}

// A disk whose vendor, model and volume label carry markup: every storage
// table and script variable shows it as text.
TEST(StorageTemplates, HostileDiskTextsAreEscapedEverywhere) {
  Sandbox box;
  const int honoured = 1;
  box.write("/tmp/AUTH_no_need_auth", std::string(reinterpret_cast<const char*>(&honoured), sizeof honoured));
  const std::map<std::string, std::optional<std::string>> admin = {
      {"HTTP_AUTHORIZATION", "Basic YWRtaW46cGFzc3dvcmQ="}};
  const std::string device = "/sys/devices/platform/ehci-platform/usb1/1-1/1-1:1.0/host2/target2:0:0/2:0:0:0";
  box.write(device + "/vendor", "<img src=x onerror=alert(1)>\n");
  box.write(device + "/model", "\"</script><script>x()</script>\n");
  std::string vol = box.read("/sim/vol_id-sda1").value_or("");
  for (const char* key : {"ID_FS_LABEL=", "ID_FS_LABEL_ENC=", "ID_FS_LABEL_SAFE="}) {
    const auto at = vol.find(key);
    ASSERT_NE(at, std::string::npos);
    vol.replace(at, vol.find('\n', at) - at, std::string(key) + "<b>'x'");
  }
  box.write("/sim/vol_id-sda1", vol);
  box.set("usb_enableUSB", "0");
  box.write("/www/USB_test.htm",
            "<table><% show_available_devices() %></table>\n<script>\n<% show_devices() %>"
            "<% show_usb_fileder_items() %></script>\n<select><% show_usbDevice() %></select>\n");
  Response r = box.request({.script = "/www/USB_test.htm", .env = admin});
  ASSERT_EQ(r.status, 200) << r.raw;
  for (const char* raw : {"<img", "</script><script>", "<b>", "'x'"})
    EXPECT_EQ(r.body.find(raw), std::string::npos) << raw << " reached the page:\n" << r.body;
  EXPECT_NE(r.body.find("&lt;img src=x onerror=alert&#40;1&#41;&gt;"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("&lt;b&gt;&#39;x&#39;"), std::string::npos) << r.body;
}

}  // namespace
}  // namespace orvik::test
