/*
 * Exercises the storage settings forms through the StorageFormTest fixture. Each post sends a
 * URL-encoded body whose submit_flag picks the handler. The test then reads the stored keys back
 * with setting and checks the raised actions with raised. A stored form and a form dropped for a
 * missing field both answer 200, and a refused form answers 400 with no key or action changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/request_context.h"
#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

// These numbers must match the ones the handlers raise, or the raised checks test nothing.
constexpr int kNetworkSharesAction = 29;
constexpr int kFtpStartAction = 24;
constexpr int kFirewallAction = 2;

// Every share field with a valid value; kFtpFields starts with '&' so it can be appended straight
// to this string.
const std::string kShareFields =
    "submit_flag=USB_advanced&workGroup=Workgroup&enableNet_value=1&enableHTTP_value=0&enableHvia_value=1"
    "&passwdNet=0&passwdHttp=1&passwdHvia=1&http_via_port=8443&device_name_change_flag=0";
const std::string kFtpFields =
    "&hidden_is_ftp=1&enableFTP_value=1&enableFvia_value=0&passwdFtp=1&passwdFvia=0&ftp_via_port=2121";

class StorageSettingsTest : public testing::StorageFormTest {};

TEST_F(StorageSettingsTest, AdvancedSettingsStoreTheSwitchesAndRefreshTheCachedShareSettings) {
  // Starts false so that the true check after the post shows the cached share settings were
  // refreshed.
  core::request().shares_lan_allowed = false;
  EXPECT_EQ(post(kShareFields), 200);
  EXPECT_EQ(setting("usb_workGroup"), "Workgroup");
  EXPECT_EQ(setting("usb_enableHTTP"), "0");
  EXPECT_EQ(setting("usb_passwdHttp"), "1");
  EXPECT_EQ(setting("usb_HTTP_via_port"), "8443");
  EXPECT_EQ(setting("usb_device_name_change"), "0");
  EXPECT_EQ(setting("forfirewall"), "remote_management");
  // Without hidden_is_ftp=1 the FTP rows are not read, so their keys stay empty and the FTP action
  // is not raised.
  EXPECT_EQ(setting("usb_enableFTP"), "");
  EXPECT_TRUE(raised(kNetworkSharesAction));
  EXPECT_TRUE(raised(kFirewallAction));
  EXPECT_FALSE(raised(kFtpStartAction));
  EXPECT_TRUE(core::request().shares_lan_allowed);
  EXPECT_EQ(core::request().shares_internet_port, "8443");

  // The second post sends the same share fields plus the FTP block, so only the FTP keys and
  // action are new.
  EXPECT_EQ(post(kShareFields + kFtpFields), 200);
  EXPECT_EQ(setting("usb_enableFTP"), "1");
  EXPECT_EQ(setting("usb_enableFvia"), "0");
  EXPECT_EQ(setting("usb_passwdFtp"), "1");
  EXPECT_EQ(setting("usb_FTP_via_port"), "2121");
  EXPECT_TRUE(raised(kFtpStartAction));
}

// Each case swaps one valid pair in the full body for a bad value. A switch takes exactly "0" or
// "1", so "00" fails. A port takes plain digits in 1..65535 without a sign or leading zeros. A
// newline in the work group counts as a control byte.
TEST_F(StorageSettingsTest, BadSwitchesAndPortsAreRefusedWithoutAnyChange) {
  struct Case {
    std::string from;
    std::string to;
  };
  const Case cases[] = {
      {"enableNet_value=1", "enableNet_value=2"},   {"passwdHttp=1", "passwdHttp="},
      {"passwdHvia=1", "passwdHvia=yes"},           {"http_via_port=8443", "http_via_port=0"},
      {"http_via_port=8443", "http_via_port=65536"}, {"http_via_port=8443", "http_via_port=+80"},
      {"http_via_port=8443", "http_via_port=80a"},  {"http_via_port=8443", "http_via_port=000080"},
      {"ftp_via_port=2121", "ftp_via_port=-21"},    {"passwdFvia=0", "passwdFvia=00"},
      {"workGroup=Workgroup", "workGroup=Work%0Agroup"},
  };
  for (const Case& c : cases) {
    std::string body = kShareFields + kFtpFields;
    // Each from string occurs once in the body, so find locates the pair to replace.
    body.replace(body.find(c.from), c.from.size(), c.to);
    EXPECT_EQ(post(body), 400) << c.to;
    EXPECT_FALSE(raised(kNetworkSharesAction)) << c.to;
    EXPECT_FALSE(raised(kFtpStartAction)) << c.to;
    EXPECT_FALSE(raised(kFirewallAction)) << c.to;
    // The work group value itself was valid, so an empty key shows that nothing was stored once
    // any field failed.
    EXPECT_EQ(setting("usb_workGroup"), "") << c.to;
    EXPECT_EQ(setting("forfirewall"), "") << c.to;
  }
  // A missing field ends the form quietly.
  EXPECT_EQ(post("submit_flag=USB_advanced&workGroup=W"), 200);
  // With later fields absent the handler returns before storing, even though the status is 200.
  EXPECT_FALSE(raised(kNetworkSharesAction));
  EXPECT_EQ(setting("usb_workGroup"), "");
}

TEST_F(StorageSettingsTest, UsbSwitchTakesOnlyZeroOrOne) {
  EXPECT_EQ(post("submit_flag=usb_setting&enableUSB=1"), 200);
  EXPECT_EQ(setting("usb_enableUSB"), "1");
  // An empty value is refused too, not treated as a missing field.
  for (const char* bad : {"2", "", "on"}) {
    EXPECT_EQ(post(std::string("submit_flag=usb_setting&enableUSB=") + bad), 400) << bad;
    EXPECT_FALSE(raised(27)) << bad;
  }
  // The refused posts left the earlier "1" in place.
  EXPECT_EQ(setting("usb_enableUSB"), "1");
}

TEST_F(StorageSettingsTest, MediaServerAndDownloadChoicesAreStoredWhenWhole) {
  EXPECT_EQ(post("submit_flag=upnp_media&media_server_onoff=1&media_server_tivo_flag=0&itunes_onoff=1"), 200);
  EXPECT_EQ(setting("upnp_enableMedia"), "1");
  EXPECT_EQ(setting("upnp_enable_tivo"), "0");
  EXPECT_EQ(setting("endis_itunes"), "1");
  EXPECT_EQ(setting("itunes_app_passcode"), "");
  EXPECT_TRUE(raised(25));
  EXPECT_EQ(post("submit_flag=iTunes_allow_control&app_passcode=1234"), 200);
  EXPECT_EQ(setting("itunes_app_passcode"), "1234");
  EXPECT_EQ(post("submit_flag=hdd_download&download_desktop_helmo=1&download_stowline=0"), 200);
  EXPECT_EQ(setting("hdd_download_desktop"), "1");
  EXPECT_EQ(setting("hdd_download_stowline"), "0");

  struct Case {
    const char* body;
    int status;
  };
  // A missing itunes_onoff or download_stowline drops the form with 200. "on" and a passcode
  // holding a newline are refused with 400. None of them may overwrite the values stored above.
  const Case cases[] = {
      {"submit_flag=upnp_media&media_server_onoff=0&media_server_tivo_flag=0", 200},
      {"submit_flag=upnp_media&media_server_onoff=0&media_server_tivo_flag=0&itunes_onoff=on", 400},
      {"submit_flag=upnp_media&media_server_onoff=0&media_server_tivo_flag=0&itunes_onoff=0&app_passcode=1%0A2",
       400},
      {"submit_flag=hdd_download&download_desktop_helmo=0", 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(post(c.body), c.status) << c.body;
    EXPECT_FALSE(raised(25)) << c.body;
  }
  EXPECT_EQ(setting("upnp_enableMedia"), "1");
  EXPECT_EQ(setting("itunes_app_passcode"), "1234");
  EXPECT_EQ(setting("hdd_download_desktop"), "1");
}

}  // namespace
}  // namespace orvik::storage
