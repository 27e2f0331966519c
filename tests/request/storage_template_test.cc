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

}  // namespace
}  // namespace orvik::test
