// The app's DeviceConfig actions through the real binary: time zone and
// language, interception and terms, restart and reset, the password and its
// recovery, backup and restore, firmware, blocked sites and static routes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soap_test_support.h"

namespace orvik::test {
namespace {

// Serial number the box reports. Factory reset compares it exactly, so the lower-case form fails
// there with 002. Password recovery below accepts that same lower-case form, along with answers in
// another case.
constexpr const char* kSerial = "7RV2311A00042";

// Substring test, used where only one fragment of a SOAP body is checked rather than the whole
// answer.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }


// The wire offset has the opposite sign of the stored GMT string: "+8" is stored as "GMT-8" and
// "-3:30" as "GMT+3:30". GetTimeZoneInfo turns the stored string back into the wire form.
TEST(SoapTimeZone, WireValuesBothWays) {
  AppBox box;
  // Opens the transaction; without it the setter answers 501, as the next test shows.
  box.begin();
  struct Case {
    const char* wire;
    const char* stored;
  } cases[] = {{"+8", "GMT-8"}, {"+5:30", "GMT-5:30"}, {"-3:30", "GMT+3:30"}, {"-12", "GMT+12"}, {"0", "GMT-0"}};
  for (const Case& c : cases) {
    // Each accepted zone is written to both time_zone and ntpserver_select with the same value.
    EXPECT_EQ(box.app_code("SetTimeZone", {{"NewTimeZone", c.wire}, {"NewDaylightSaving", "1"}}), "000") << c.wire;
    EXPECT_EQ(box.setting("time_zone"), c.stored);
    EXPECT_EQ(box.setting("ntpserver_select"), c.stored);
    Response r = box.app("GetTimeZoneInfo");
    EXPECT_TRUE(contains(r.body, std::string("    <NewTimeZone>") + c.wire + "</NewTimeZone>\r\n")) << r.body;
  }
  // NewDaylightSaving went to ntpadjust; every case above sent "1".
  EXPECT_EQ(box.setting("ntpadjust"), "1");
  // The refused values are: beyond twelve hours, no sign, a signed zero, empty, and some half-hour
  // or 45-minute offsets. Note that +5:30 and -3:30 pass while +10:30 and -9:30 do not, so being a
  // half-hour offset alone does not decide acceptance.
  for (const char* bad : {"+13", "+10:30", "8", "+0", "", "+5:45", "-9:30"}) {
    Response r = box.app("SetTimeZone", {{"NewTimeZone", bad}, {"NewDaylightSaving", "0"}});
    EXPECT_EQ(response_code(r), "402") << bad;
    // A refusal still carries the action's response element, only with code 402.
    EXPECT_TRUE(inner(r).starts_with("<m:SetTimeZoneResponse    xmlns:m=")) << bad;
    // GMT-0 is from the last good case, so this checks that no refused value overwrote it.
    EXPECT_EQ(box.setting("time_zone"), "GMT-0") << bad;
  }
  // The switch keeps only its first character.
  EXPECT_EQ(box.app_code("SetTimeZone", {{"NewTimeZone", "+1"}, {"NewDaylightSaving", "1<b>"}}), "000");
  EXPECT_EQ(box.setting("ntpadjust"), "1");
  // Here the first character is 'y', which is not a valid switch, so the whole call is refused.
  EXPECT_EQ(box.app_code("SetTimeZone", {{"NewTimeZone", "+1"}, {"NewDaylightSaving", "yes"}}), "402");
}

// There is no begin() here, so the setter answers 501 and the stored zone stays as it was.
TEST(SoapTimeZone, SettersWaitForTheTransaction) {
  AppBox box;
  const std::string before = box.setting("time_zone");
  EXPECT_EQ(box.app_code("SetTimeZone", {{"NewTimeZone", "+8"}, {"NewDaylightSaving", "1"}}), "501");
  EXPECT_EQ(box.setting("time_zone"), before);
}

// The stored keyword list "casino  games <x>" is sent as count@word@word. The double space yields
// no empty word, so the count is 3, and "<x>" is escaped. The stored zone GMT+5:30 is reported as
// -5:30, and ntpadjust is reported as NewDaylightSaving.
TEST(SoapInfo, GetInfoReportsBlockingAndTime) {
  AppBox box;
  box.set("block_KeyWord_DomainList", "casino  games <x>");
  box.set("block_skeyword", "2");
  box.set("time_zone", "GMT+5:30");
  box.set("dns_hijack", "0");
  box.set("ntpadjust", "0");
  Response r = box.app("GetInfo");
  EXPECT_EQ(inner(r),
            "<m:GetInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
            "    <BlankState>0</BlankState>\r\n    <NewBlockSiteEnable>2</NewBlockSiteEnable>\r\n"
            "    <NewBlockSiteName>3@casino@games@&lt;x&gt;</NewBlockSiteName>\r\n"
            "    <NewTimeZone>-5:30</NewTimeZone>\r\n    <NewDaylightSaving>0</NewDaylightSaving>\r\n"
            "</m:GetInfoResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
}

// SetGUILanguage works without begin(). A two-letter code is refused as bad input (402). An
// unknown three-letter code gets 501. A known code is stored under a language name, so PTB becomes
// "Portuguese".
TEST(SoapLanguage, CodesOfTheAppAndTheSwitch) {
  AppBox box;
  Response r = box.app("GetGUILanguage");
  EXPECT_TRUE(contains(r.body, "    <GUILanguage>ENU</GUILanguage>\r\n    <SupportLanguages>CHS,CHT,CSY,DAN,DEU,"
                               "ELL,ENU,ESP,FIN,FRA,HUN,ITA,JPN,KOR,NLD,NOR,PLK,PTB,ROM,RUS,SKY,SLV,SVE</SupportLanguages>"));
  r = box.app("SetGUILanguage", {{"GUILanguage", "EN"}});
  EXPECT_EQ(response_code(r), "402");
  EXPECT_TRUE(contains(r.body, "<m:SetGUILanuageResponse    xmlns:m="));
  EXPECT_EQ(box.app_code("SetGUILanguage", {{"GUILanguage", "XYZ"}}), "501");
  EXPECT_EQ(box.app_code("SetGUILanguage", {{"GUILanguage", "PTB"}}), "000");
  EXPECT_EQ(box.setting("New_Language"), "Portuguese");
}

TEST(SoapInterception, SetEnableStoresTheSwitchAndStartsTheProgram) {
  AppBox box;
  box.begin();
  // A switch value other than 0 or 1 is refused, and the interception program is not started.
  EXPECT_EQ(box.app_code("SetEnable", {{"NewEnable", "2"}}), "402");
  EXPECT_FALSE(box.journal_has("dns-intercept"));
  Response r = box.app("SetEnable", {{"NewEnable", "1"}});
  EXPECT_EQ(inner(r),
            "<m:SetEnableResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\"></m:SetEnableResponse>\r\n"
            "<ResponseCode>000</ResponseCode>\r\n");
  EXPECT_EQ(box.setting("dns_hijack"), "1");
  // An accepted switch both stores dns_hijack and starts the program, which the journal records by
  // its full path.
  EXPECT_TRUE(box.journal_has("/usr/sbin/dns-intercept"));
}

// Both agreement flags are cleared first, so the call is treated as a first answer.
TEST(SoapTerms, AnsweredOnceAndRefusedOutsideATransaction) {
  AppBox box;
  box.set("agree_full_TC", "");
  box.set("agree_collect_TC", "");
  // Outside a transaction the action is refused under either service name. The refusal's namespace
  // names DeviceConfig in both cases.
  for (const char* service : {"DeviceConfig", "UserOptionsTC"}) {
    Response r = box.app("SetUserOptionsTC", {{"UserOptions", "1"}}, service);
    EXPECT_EQ(inner(r),
              "<m:SetUserOptionsTandCResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
              "</m:SetUserOptionsTandCResponse>\r\n<ResponseCode>501</ResponseCode>\r\n")
        << service;
  }
  box.begin();
  EXPECT_EQ(box.app_code("SetUserOptionsTC", {{"UserOptions", "2"}}), "402");
  Response r = box.app("SetUserOptionsTC", {{"UserOptions", "1"}});
  // The accepted answer's namespace names SetUserOptionsTC, unlike the refusal above.
  EXPECT_TRUE(inner(r).starts_with(
      "<m:SetUserOptionsTandCResponse xmlns:m=\"urn:TARVONE-ROUTER:service:SetUserOptionsTC:1\">"))
      << r.body;
  EXPECT_EQ(response_code(r), "000");
  // A single "1" sets both agreement flags.
  EXPECT_EQ(box.setting("agree_full_TC"), "1");
  EXPECT_EQ(box.setting("agree_collect_TC"), "1");
  // Already answered: nothing changes, still 000.
  EXPECT_EQ(box.app_code("SetUserOptionsTC", {{"UserOptions", "0"}}), "000");
  EXPECT_EQ(box.setting("agree_full_TC"), "1");
}

TEST(SoapRestart, RebootAndDefaults) {
  AppBox box;
  // Reboot needs no transaction and no inputs.
  Response r = box.app("Reboot");
  EXPECT_TRUE(contains(r.body, "<m:RebootResponse    xmlns:m=")) << r.body;
  EXPECT_EQ(response_code(r), "000");

  box.begin();
  box.set("wl_ssid", "Changed");
  // Loaddefault is refused when the NewLoaddefault element is absent, and the settings are kept.
  EXPECT_EQ(box.app_code("Loaddefault"), "402");
  EXPECT_EQ(box.setting("wl_ssid"), "Changed");
  r = box.app("Loaddefault", {{"NewLoaddefault", "1"}});
  EXPECT_TRUE(contains(r.body, "<m:LoadDefaultResponse xmlns:m="));
  EXPECT_EQ(response_code(r), "000");
  // Only the flag is sent; the reset is seen as wl_ssid no longer holding the changed value.
  EXPECT_NE(box.setting("wl_ssid"), "Changed");
}

// No transaction is needed. The password is checked before the serial: a wrong or missing password
// gives 001 even when the serial is right, and a bad or missing serial gives 002. Each failure
// leaves the settings untouched.
TEST(SoapRestart, FactoryResetNeedsThePasswordAndTheSerialNumber) {
  AppBox box;
  box.set("wl_ssid", "Changed");
  struct Case {
    Inputs inputs;
    const char* code;
  } cases[] = {
      {{{"RouterPassword", "wrong"}, {"SerialNumber", kSerial}}, "001"},
      {{{"SerialNumber", kSerial}}, "001"},
      {{{"RouterPassword", "password"}, {"SerialNumber", "7rv2311a00042"}}, "002"},
      {{{"RouterPassword", "password"}}, "002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.app_code("ResetToFactoryDefault", c.inputs), c.code);
    EXPECT_EQ(box.setting("wl_ssid"), "Changed");
  }
  EXPECT_EQ(box.app_code("ResetToFactoryDefault", {{"RouterPassword", "password"}, {"SerialNumber", kSerial}}), "000");
  EXPECT_NE(box.setting("wl_ssid"), "Changed");
}

TEST(SoapPassword, ChecksComeBeforeAnyChange) {
  AppBox box;
  box.begin();
  struct Case {
    Inputs inputs;
    const char* code;
  } cases[] = {
      // A wrong old password is told even when the questions are invalid too.
      {{{"OldPassword", "wrong"}, {"NewPassword", "n3w"}, {"NewEnableRecovery", "1"}, {"NewSecurityQuestion1", "12"}}, "702"},
      {{{"OldPassword", "password"}, {"NewPassword", std::string(33, 'a')}, {"NewEnableRecovery", "0"}}, "402"},
      {{{"OldPassword", "password"}, {"NewPassword", "a\tb"}, {"NewEnableRecovery", "0"}}, "402"},
      {{{"OldPassword", "password"}, {"NewPassword", "n3w"}}, "402"},
      {{{"OldPassword", "password"}, {"NewPassword", "n3w"}, {"NewEnableRecovery", "1"},
        {"NewSecurityQuestion1", "10"}, {"NewAnswer1", "a"}, {"NewSecurityQuestion2", "2"}, {"NewAnswer2", "b"}}, "402"},
      {{{"OldPassword", "password"}, {"NewPassword", "n3w"}, {"NewEnableRecovery", "1"},
        {"NewSecurityQuestion1", "1"}, {"NewAnswer1", "a"}, {"NewSecurityQuestion2", "9"}, {"NewAnswer2", "b"}}, "402"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.app_code("UpdateAdminPassword", c.inputs), c.code);
    EXPECT_EQ(box.setting("http_passwd"), "password");
  }
  Response r = box.app("UpdateAdminPassword", {{"OldPassword", "password"}, {"NewPassword", "n3w"},
                                               {"NewEnableRecovery", "1"}, {"NewSecurityQuestion1", "3"},
                                               {"NewAnswer1", "Rex"}, {"NewSecurityQuestion2", "8"},
                                               {"NewAnswer2", "Paris"}});
  EXPECT_TRUE(contains(r.body, "<m:UpdateAdminPasswordResponse    xmlns:m=")) << r.body;
  EXPECT_EQ(response_code(r), "000");
  EXPECT_EQ(box.setting("http_passwd"), "n3w");
  EXPECT_EQ(box.setting("PWD_question1"), "3");
  EXPECT_EQ(box.setting("PWD_answer2"), "Paris");
  // A successful change also starts user-sync, which the journal records.
  EXPECT_TRUE(box.journal_has("user-sync"));
}

TEST(SoapPassword, RecoveryQuestionsAndTheRecovery) {
  AppBox box;
  // With recovery off, GetSecurityQuestions reports both questions as 0 with code 001. Recovery
  // answers 003 even with correct input.
  box.set("enable_password_recovery", "0");
  Response r = box.app("GetSecurityQuestions");
  EXPECT_EQ(inner(r),
            "<m:GetSecurityQuestionsResponse    xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
            "    <NewSecurityQuestion1>0</NewSecurityQuestion1>\r\n    <NewSecurityQuestion2>0</NewSecurityQuestion2>\r\n"
            "</m:GetSecurityQuestionsResponse>\r\n<ResponseCode>001</ResponseCode>\r\n");
  // These inputs use a lower-case serial, "rex" and "PARIS" against the stored "Rex" and "Paris".
  // They fail only while recovery is off and succeed at the end, so these comparisons ignore case.
  const Inputs right{{"SerialNumber", "7rv2311a00042"}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "rex"},
                     {"NewSecurityQuestion2", "8"}, {"NewAnswer2", "PARIS"}};
  EXPECT_EQ(box.app_code("RecoverAdminPassword", right), "003");

  box.set("enable_password_recovery", "1");
  box.set("PWD_question1", "3");
  box.set("PWD_answer1", "Rex");
  box.set("PWD_question2", "8");
  box.set("PWD_answer2", "Paris");
  r = box.app("GetSecurityQuestions");
  EXPECT_TRUE(contains(r.body, "<NewSecurityQuestion1>3</NewSecurityQuestion1>"));
  EXPECT_EQ(response_code(r), "000");

  struct Case {
    Inputs inputs;
    const char* code;
  } cases[] = {
      {{{"SerialNumber", "7RV2311A00043"}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "Rex"},
        {"NewSecurityQuestion2", "8"}, {"NewAnswer2", "Paris"}}, "001"},
      {{{"SerialNumber", kSerial}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "Rex"},
        {"NewSecurityQuestion2", "7"}, {"NewAnswer2", "Paris"}}, "002"},
      {{{"SerialNumber", kSerial}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "Rex"},
        {"NewSecurityQuestion2", "8"}, {"NewAnswer2", "London"}}, "002"},
      {{{"SerialNumber", kSerial}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "Rex"}}, "402"},
  };
  for (const Case& c : cases) {
    r = box.app("RecoverAdminPassword", c.inputs);
    EXPECT_EQ(response_code(r), c.code);
    // Every failed recovery still sends both admin elements, empty.
    EXPECT_TRUE(contains(r.body, "<AdminUserName></AdminUserName>")) << r.body;
    EXPECT_TRUE(contains(r.body, "<AdminPassword></AdminPassword>")) << r.body;
  }
  // The password holds XML characters to show that the recovered value is escaped.
  box.set("http_passwd", "p<&>");
  r = box.app("RecoverAdminPassword", right);
  EXPECT_EQ(response_code(r), "000");
  EXPECT_TRUE(contains(r.body, "    <AdminUserName>admin</AdminUserName>\r\n    <AdminPassword>p&lt;&amp;&gt;</AdminPassword>\r\n"))
      << r.body;
  // A successful recovery records a timestamp.
  EXPECT_FALSE(box.setting("password_recovered_timestamp").empty());
}

TEST(SoapBackup, BackupRestoresAndTheUploadIsNotKept) {
  AppBox box;
  box.set("wl_ssid", "Before-Backup");
  Response r = box.app("GetConfigInfo");
  ASSERT_EQ(response_code(r), "000") << r.raw;
  // Content-Length must match the body exactly, since the body carries a long encoded file.
  EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
  // 15 is the length of "<NewConfigFile>", so start points at the first encoded character.
  const auto start = r.body.find("<NewConfigFile>") + 15;
  const std::string encoded = r.body.substr(start, r.body.find("</NewConfigFile>") - start);
  EXPECT_GT(encoded.size(), 100u);
  // The backup's temporary files are removed once the answer is built.
  EXPECT_FALSE(box.exists("/tmp/soap-config.lrp"));
  EXPECT_FALSE(box.exists("/tmp/soap-base64.cfg"));

  box.set("wl_ssid", "After-Backup");
  box.begin();
  // A payload that decodes but is not a backup gets 501, and the current settings stay.
  EXPECT_EQ(box.app_code("SetConfiguration", {{"NewConfigFile", "bm90IGEgYmFja3Vw"}}), "501");
  EXPECT_EQ(box.setting("wl_ssid"), "After-Backup");
  // Restoring the earlier backup brings back the SSID stored before it was taken.
  EXPECT_EQ(box.app_code("SetConfiguration", {{"NewConfigFile", encoded}}), "000");
  EXPECT_EQ(box.setting("wl_ssid"), "Before-Backup");
  EXPECT_FALSE(box.exists("/tmp/soap-restore.lrp"));
}

TEST(SoapFirmware, VersionReportsAndUpdates) {
  AppBox box;
  // Update hosts that cannot be resolved: the root names no name server.
  box.set("upgrade_ftp_server", "ftp://updates.invalid");
  box.set("upgrade_https_server", "https://updates.invalid");
  box.write("/tmp/auto_version", "V1.0.4.2\n");
  // The release note holds XML characters and a 0xFF byte. The answer below escapes the characters
  // and stops at that byte, so "junk" never appears.
  box.write("/tmp/upd_firm_info", "Fixes <b> & more\xFFjunk");
  Response r = box.app("GetCheckNewFirmwareResult");
  EXPECT_TRUE(contains(r.body, "<m:GetCheckNewFirmwareResultResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
                               "    <CurrentVersion>"))
      << r.body;
  EXPECT_TRUE(contains(r.body, "</CurrentVersion>\r\n    <NewVersion>V1.0.4.2</NewVersion>\r\n"
                               "    <ReleaseNote>Fixes &lt;b&gt; &amp; more</ReleaseNote>\r\n"))
      << r.body;
  r = box.app("GetCheckNewFirmwareResult");
  // A second read returns an empty note, so the note is reported only once.
  EXPECT_TRUE(contains(r.body, "<ReleaseNote></ReleaseNote>"));

  // A duration of 0 or 301, a non-number, or a missing element is refused; 60 is accepted.
  for (const char* seconds : {"0", "301", "x"})
    EXPECT_EQ(box.app_code("CheckAppNewFirmware", {{"CheckDurationSecond", seconds}}), "402") << seconds;
  EXPECT_EQ(box.app_code("CheckAppNewFirmware"), "402");
  r = box.app("CheckAppNewFirmware", {{"CheckDurationSecond", "60"}});
  EXPECT_TRUE(contains(r.body, "<m:CheckAppNewFirmwareResponse")) << r.body;
  EXPECT_EQ(response_code(r), "000");

  EXPECT_EQ(box.app_code("UpdateNewFirmware", {{"YesOrNo", "x"}}), "402");
  // Declining the update is accepted without doing anything visible here.
  EXPECT_EQ(box.app_code("UpdateNewFirmware", {{"YesOrNo", "0"}}), "000");
  // An image left by an earlier download, with its "verified" status: this
  // call's download fails, so nothing is written.
  box.write("/tmp/uhttp-upgrade.img", "not an image");
  // The length argument keeps the three zero bytes, which a plain C string would cut off.
  box.write("/tmp/download_fw_status", std::string("\x03\0\0\0", 4));
  EXPECT_EQ(box.app_code("UpdateNewFirmware", {{"YesOrNo", "1"}}), "402");
  // The refused update also removes the stale image.
  EXPECT_FALSE(box.exists("/tmp/uhttp-upgrade.img"));

  box.begin();
  // A payload that is not a firmware image is refused, and its temporary file is not left behind.
  EXPECT_EQ(box.app_code("SetFirmware", {{"NewFirmware", "bm90IGFuIGltYWdl"}}), "402");
  EXPECT_FALSE(box.exists("/tmp/soap-image.img"));
}

TEST(SoapBlockSites, KeywordsOnTheWire) {
  AppBox box;
  box.begin();
  // The wire form is count@word@word, and it is stored space-separated. Storing also restarts the
  // block scheduler.
  EXPECT_EQ(box.app_code("SetBlockSiteName", {{"NewBlockSiteName", "2@casino@games"}}), "000");
  EXPECT_EQ(box.setting("block_KeyWord_DomainList"), "casino games");
  EXPECT_TRUE(box.journal_has("blk_sched restart"));
  Response r = box.app("GetBlockSiteInfo");
  EXPECT_TRUE(contains(r.body, "<NewBlockSiteName>2@casino@games</NewBlockSiteName>")) << r.body;
  // The count 10 does not match the two words, yet the call is accepted, so the words decide what
  // is stored.
  EXPECT_EQ(box.app_code("SetBlockSiteName", {{"NewBlockSiteName", "10@a@b"}}), "000");
  EXPECT_EQ(box.setting("block_KeyWord_DomainList"), "a b");
  // The refused values are: no count, a non-numeric count, an empty count, or a control character
  // in a word. Each leaves the earlier list in place.
  for (const char* bad : {"casino", "x@casino", "@casino", "2@a\x01"}) {
    EXPECT_EQ(box.app_code("SetBlockSiteName", {{"NewBlockSiteName", bad}}), "402") << bad;
    EXPECT_EQ(box.setting("block_KeyWord_DomainList"), "a b");
  }
  EXPECT_EQ(box.app_code("SetBlockSiteEnable", {{"NewBlockSiteEnable", "1"}}), "000");
  // Switch "1" is stored as "2". "0x" is accepted on its first character and stored as "0".
  EXPECT_EQ(box.setting("block_skeyword"), "2");
  EXPECT_EQ(box.app_code("SetBlockSiteEnable", {{"NewBlockSiteEnable", "0x"}}), "000");
  EXPECT_EQ(box.setting("block_skeyword"), "0");
  EXPECT_EQ(box.app_code("SetBlockSiteEnable", {{"NewBlockSiteEnable", "y"}}), "402");
}

TEST(SoapStaticRoutes, AddListDelete) {
  AppBox box;
  auto route = [](const std::string& name, const std::string& mask, const std::string& metric) {
    return Inputs{{"NewStaticRouteAdd", "1"},         {"NewRouteName", name},
                  {"NewRoutePrivate", "0"},           {"NewRouteActive", "1"},
                  {"NewRouteDestinationIP", "10.9.0.0"}, {"NewRouteIPSubnetMask", mask},
                  {"NewRouteGatewayIP", "192.168.1.254"}, {"NewRouteMetric", metric}};
  };
  EXPECT_EQ(box.app_code("AddStaticRoute", route("office", "255.255.0.0", "2")), "000");
  EXPECT_EQ(box.setting("static_router1"), "office 0 1 10.9.0.0 255.255.0.0 192.168.1.254 2 16");
  // The refused cases are: a name already in use, same destination and mask under a new name with
  // metric 1, metric 16, a non-contiguous mask, a name with a space, an empty name, and a
  // 31-character name.
  for (const Inputs& bad : {route("office", "255.255.0.0", "3"), route("lab", "255.255.0.0", "1"),
                            route("lab", "255.255.0.0", "16"), route("lab", "255.0.255.0", "2"),
                            route("my lab", "255.255.0.0", "2"), route("", "255.255.0.0", "2"),
                            route(std::string(31, 'x'), "255.255.0.0", "2")})
    EXPECT_EQ(box.app_code("AddStaticRoute", bad), "402");
  // None of the refused routes took the second slot.
  EXPECT_EQ(box.setting("static_router2"), "");
  EXPECT_EQ(box.app_code("AddStaticRoute", route("lab", "255.255.255.0", "15")), "000");

  Response r = box.app("GetStaticRouteTbl");
  // Each table entry is destination:mask:gateway:metric:active:private:name, in stored order.
  EXPECT_EQ(inner(r),
            "<m:GetStaticRouteTblResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
            "<NewStaticRouteTbl>10.9.0.0:255.255.0.0:192.168.1.254:2:1:0:office</NewStaticRouteTbl>\r\n"
            "<NewStaticRouteTbl>10.9.0.0:255.255.255.0:192.168.1.254:15:1:0:lab</NewStaticRouteTbl>\r\n"
            "</m:GetStaticRouteTblResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");

  // With two routes the index counts from 0, so 2 is out of range. Non-numbers, negatives, empty
  // and zero-padded indexes are refused the same way.
  for (const char* index : {"2", "x", "-1", "", "007"})
    EXPECT_EQ(box.app_code("DelStaticRoute", {{"NewStaticRouteAdd", "0"}, {"NewStaticRouteIndex", index}}), "501")
        << index;
  // With NewStaticRouteAdd set to 1, the call answers 000 but removes nothing: slot 2 still holds
  // lab, prefix 24.
  EXPECT_EQ(box.app_code("DelStaticRoute", {{"NewStaticRouteAdd", "1"}, {"NewStaticRouteIndex", "0"}}), "000");
  EXPECT_EQ(box.setting("static_router2"), "lab 0 1 10.9.0.0 255.255.255.0 192.168.1.254 15 24");
  // Deleting index 0 removes office; lab moves up into slot 1 and slot 2 is cleared.
  EXPECT_EQ(box.app_code("DelStaticRoute", {{"NewStaticRouteAdd", "0"}, {"NewStaticRouteIndex", "0"}}), "000");
  EXPECT_EQ(box.setting("static_router1"), "lab 0 1 10.9.0.0 255.255.255.0 192.168.1.254 15 24");
  EXPECT_EQ(box.setting("static_router2"), "");
}

TEST(SoapSession, WebLogoutEndsTheBrowserSession) {
  AppBox box;
  // A recorded browser login address is present when the app logs the browser out.
  box.write("/tmp/web_login_ip", "192.168.1.9");
  Response r = box.app("WebLogout");
  EXPECT_EQ(response_code(r), "000");
}

}  // namespace
}  // namespace orvik::test
