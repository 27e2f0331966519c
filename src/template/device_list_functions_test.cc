/*
 * Tests the attached-devices lists against a test root: station records per network, the driver's
 * per-radio files with their idle and flag limits, the repeater's base station by band, and the
 * DHCP host names with escaping and the splitting of long lines.
 */
#include "template/device_list_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "template/state/state_test_root.h"
#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

using testing::TestRoot;

// Runs a handler with no arguments and returns what it wrote.
std::string call(TemplateHandler fn) {
  return testing::capture([&](std::FILE* out) { fn(out, TemplateArgs()); });
}

TEST(DeviceLists, StationsOfEachNetworkFromTheRadioProgram) {
  // The device image root supplies the station records and has no driver directory, so the
  // six-network path is taken.
  TestRoot root(testing::kDeviceImage);
  root.write("/sim/stainfo",
             "###2.4G###\n02:11:22:33:44:55\t144Mbps\t12\t-42\n###5G###\n02:11:22:33:44:66\t866Mbps\t1\t-50\n"
             "###5G Guest###\n02:11:22:33:44:77\t6Mbps\t0\t-80\n");
  const std::string lists = call(list_attach_device);
  EXPECT_NE(lists.find("var wl_attach_dev_mac0=\"02:11:22:33:44:55\";\nvar wl_attach_dev_num=1;\n"),
            std::string::npos)
      << lists;
  EXPECT_NE(lists.find("var wla_attach_dev_mac0=\"02:11:22:33:44:66\";\nvar wla_attach_dev_num=1;\n"),
            std::string::npos);
  EXPECT_NE(lists.find("var wla_guest_attach_dev_mac0=\"02:11:22:33:44:77\";\nvar wla_guest_attach_dev_num=1;\n"),
            std::string::npos);
  EXPECT_NE(lists.find("var wl_gre_attach_dev_num=0;\n"), std::string::npos);
  EXPECT_EQ(call(wl_stalist), "02:11:22:33:44:55 #@# 02:11:22:33:44:66 #@# 02:11:22:33:44:77 #@#");
}

TEST(DeviceLists, DriverListsCountRecentlyActiveStationsOnly) {
  TestRoot root;
  root.write("/proc/ath_attached_dev/wifi0",
             "name mac idle flags\n"
             "sta0 02:00:00:00:00:01 5 0x1\n"
             "sta1 02:00:00:00:00:02 121 0x1\n"  // idle too long
             "sta2 02:00:00:00:00:03 3 0x4\n"    // neither low flag bit
             "sta3 02:00:00:00:00:04\n"          // too few fields
             "sta4 02:00:00:00:00:05 120 2\n");
  // Only sta0 and sta4 pass: sta4 sits exactly at the 120-second limit and its flag 2 sets a low
  // bit, and the header line is skipped.
  EXPECT_EQ(call(list_attach_device),
            "var wl_attach_dev_mac0=\"02:00:00:00:00:01\";\nvar wl_attach_dev_mac1=\"02:00:00:00:00:05\";\n"
            "var wl_attach_dev_num=2;\nvar wla_attach_dev_num=0;\n"
            "var wl_guest_attach_dev_num=0;\nvar wla_guest_attach_dev_num=0;\n");
  root.set("wds_repeater_basic", "0");
  root.set("wds_endis_fun", "1");
  EXPECT_EQ(call(list_repeater_wireless_device), "var repeater_wireless_attach_device_num=0;\n")
      << "with the driver's lists the repeater is not listed";
}

TEST(DeviceLists, RepeaterBaseStationAndHostNames) {
  TestRoot root;
  // With no settings neither band's repeater condition holds, so only the count of 0 is written.
  EXPECT_EQ(call(list_repeater_wireless_device), "var repeater_wireless_attach_device_num=0;\n");
  root.set("wla_wds_endis_fun", "1");
  root.set("wds_repeater_basic_a", "0");
  root.set("basic_station_mac_a", "02:AA:BB:CC:DD:EE\"");
  // The quote inside the stored MAC comes out script-escaped.
  EXPECT_EQ(call(list_repeater_wireless_device),
            "var repeater_wireless_attach_device_mac=\"02:AA:BB:CC:DD:EE\\\"\";\n"
            "var repeater_wireless_attach_device_num=1;\n");

  EXPECT_EQ(call(list_attach_name), "var deviceIP_name_num=0;\n");
  root.write("/tmp/dhcpd_hostlist", "192.168.1.2 phone\n192.168.1.3 <script>\n" + std::string(300, 'x') + "\n");
  // The 300-character line becomes entries 2 and 3 with 255 and 45 characters, and markup is
  // HTML-escaped.
  EXPECT_EQ(call(list_attach_name),
            "var deviceIP_name0=\"192.168.1.2 phone\";\nvar deviceIP_name1=\"192.168.1.3 &lt;script&gt;\";\n"
            "var deviceIP_name2=\"" + std::string(255, 'x') + "\";\nvar deviceIP_name3=\"" + std::string(45, 'x') +
                "\";\nvar deviceIP_name_num=4;\n");
}

}  // namespace
}  // namespace orvik::template_
