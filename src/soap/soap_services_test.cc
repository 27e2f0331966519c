/*
 * Checks the service table against a hand-written list of every service and action in table order,
 * including each row's upload flag and whether it needs a configuration transaction, and checks
 * that service and action searches match names exactly. The list is kept as text and parsed per
 * service, so a wrong row shows up as a name, flag or count mismatch naming the service and row.
 */
#include "soap/soap_services.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orvik::soap {
namespace {

// The app's services and their actions in table order; "U" marks an upload
// action, "T" one that needs an open configuration transaction.
struct ListedService {
  // The service name as the table must hold it at the same position.
  std::string_view name;
  // Comma-separated action names, each optionally followed by marks; an empty string means the
  // service has no actions at all.
  std::string_view actions;
};
// Order matters: entry s is compared with table entry s, so a service moved in the table fails
// even when its rows are right.
const ListedService kListed[] = {
    {"DeviceConfig",
      "ConfigurationStarted, ConfigurationFinished T, SetEnable T, Reboot, "
      "SetGUILanguage, SetConfiguration UT, Loaddefault T, SetTimeZone T, "
      "SetFirmware UT, SetBlockSiteEnable T, SetBlockSiteName T, "
      "AddStaticRoute, DelStaticRoute, GetStaticRouteTbl, "
      "EnableTrafficMeter, GetTrafficMeterEnabled, SetTrafficMeterOptions, "
      "GetTrafficMeterOptions, GetInfo, GetTimeZoneInfo, GetConfigInfo, "
      "GetBlockSiteInfo, GetTrafficMeterStatistics, "
      "GetCheckNewFirmwareResult, CheckNewFirmware, CheckAppNewFirmware, "
      "UpdateNewFirmware, ResetToFactoryDefault, IsDLNASupported, "
      "IsDLNAEnabled, SetDLNAStatus T, UpdateAdminPassword T, "
      "GetSecurityQuestions, RecoverAdminPassword, GetQoSEnableStatus, "
      "SetQoSEnableStatus T, GetBandwidthControlEnableStatus, "
      "SetBandwidthControlEnableStatus T, GetQoSRules, UpdateQoSPriority T, "
      "AddQoSRuleByMAC T, AddQoSRuleByEthernetPort T, AddQoSRule T, "
      "DeleteQoSRule T, SOAPLogin, SOAPLogout, GetGUILanguage, WebLogout, "
      "SetUserOptionsTC T"},
    {"DeviceInfo",
      "GetInfo, GetInfo_DeviceInfo, GetSysUpTime, GetAttachDevice, "
      "GetSystemLogs, GetSystemInfo, GetVpnClientInfo"},
    {"WANIPConnection",
      "SetConnectionType T, SetIPInterfaceInfo T, SetMACAddress T, "
      "SetSmartWizardDetection T, SetMaxMTUSize T, GetConnectionTypeInfo, "
      "GetInfo, GetInfo_WANIPConnection, GetPortMappingInfo, "
      "GetInternetPortInfo, AddPortMapping T, DeletePortMapping T, "
      "GetRemoteManagementEnableStatus, SetRemoteManagementEnable T"},
    {"WANEthernetLinkConfig",
      "GetEthernetLinkStatus, GetInternetStatus, SetWANRelease T, "
      "SetWANRenew T, GetDashboardInternetStatus"},
    {"LANConfigSecurity",
      "SetConfigLANSubnet T, SetConfigLANIP T, SetConfigDHCPEnabled T, "
      "SetConfigLAN T, SetConfigPassword T, GetInfo"},
    {"WLANConfiguration",
      "SetEnable T, SetConfigPassword T, SetChannel T, SetSSIDBroadcast T, "
      "SetSSID T, SetWLANNoSecurity T, SetWLANWEPByKeys T, "
      "SetWLANWEPByPassphrase T, SetWLANWPAPSKByPassphrase T, SetWPSMode T, "
      "PressWPSPBC, SetGuestAccessNetwork T, SetGuestAccessEnabled2 T, "
      "SetGuestAccessEnabled T, Is5GSupported, Is60GSupported, "
      "SetWMMEnable T, SetAdvancedWirelessSettings, "
      "SetTurnWirelessOffBySchedule T, DeleteTurnWirelessOffPeriodAll T, "
      "SetTurnWirelessOffPeriod T, DeleteTurnWirelessOffPeriodByIndex T, "
      "Set5GEnable T, Set5GChannel T, Set5GSSID T, Set5GWLANNoSecurity T, "
      "Set5GWLANWEPByKeys T, Set5GWLANWEPByPassphrase T, "
      "Set5GWLANWPAPSKByPassphrase T, Set5GGuestAccessEnabled2 T, "
      "Set5GGuestAccessEnabled T, Set5GGuestAccessNetwork T, "
      "Set5GWMMEnable T, Set5GTurnWirelessOffBySchedule T, "
      "Delete5GTurnWirelessOffPeriodAll T, Set5GTurnWirelessOffPeriod T, "
      "Delete5GTurnWirelessOffPeriodByIndex T, Get5GInfo, Get5GSSID, "
      "Get5GChannelInfo, Get5GWirelessMode, Get5GWPASecurityKeys, "
      "Get5GWEPSecurityKeys, Get5GGuestAccessEnabled, "
      "Get5GGuestAccessNetworkInfo, Get5GChannelStatus, Get5GDashboardInfo, "
      "Get5GGuestDashboardInfo, GetDashboardInfo, GetGuestDashboardInfo, "
      "GetChannelStatus, GetInfo, GetSSIDBroadcast, GetWEPSecurityKeys, "
      "GetWPASecurityKeys, GetSSID, GetChannelInfo, GetRegion, "
      "GetWirelessMode, GetWPSMode, GetWPSPINInfo, GetWPSStatus, "
      "GetGuestAccessEnabled, GetGuestAccessNetworkInfo, "
      "GetAvailableChannel, GetSupportMode, IsSmartConnectSupported, "
      "IsSmartConnectEnabled"},
    {"Time",
      "GetInfo"},
    {"ParentalControl", ""},
    {"AdvancedQoS",
      "SetOOKLASpeedTestStart T, GetOOKLASpeedTestResult, "
      "SetOOKLASpeedTestStart2 T, GetOOKLASpeedTestResult2"},
    {"AppSystem",
      "InstallApp, GetAppInstallProgress, UninstallApp, GetAppOnDevice"},
    {"UserOptionsTC",
      "SetUserOptionsTC T"},
};

// One parsed action: its name and the two marks read from the letters after it.
struct Listed {
  std::string name;
  bool upload = false;
  bool transaction = false;
};

// Splits the list on commas, then takes the first word of each entry as the name and the second,
// if any, as marks. For "SetConfiguration UT, Reboot" it yields {SetConfiguration, upload,
// transaction} and {Reboot, no marks}; an empty string yields no entries.
std::vector<Listed> parse(std::string_view text) {
  std::vector<Listed> out;
  std::istringstream in{std::string(text)};
  for (std::string entry; std::getline(in, entry, ',');) {
    std::istringstream words(entry);
    Listed l;
    std::string marks;
    // Stream extraction skips the space that follows each comma, so names never carry leading
    // blanks.
    words >> l.name >> marks;
    // A blank entry, such as one after a trailing comma, adds no row.
    if (l.name.empty()) continue;
    // Marks are looked up as letters, so "UT" and "TU" mean the same.
    l.upload = marks.find('U') != std::string::npos;
    l.transaction = marks.find('T') != std::string::npos;
    out.push_back(l);
  }
  return out;
}

TEST(SoapServices, EveryRowAgainstTheList) {
  std::span<const SoapService> services = soap_services();
  // Asserted first so that kListed[s] below never reads past the list.
  ASSERT_EQ(services.size(), std::size(kListed));
  std::size_t total = 0;
  for (std::size_t s = 0; s < services.size(); ++s) {
    EXPECT_EQ(services[s].name, kListed[s].name);
    std::vector<Listed> listed = parse(kListed[s].actions);
    // Asserted per service so that the row loop never indexes past the table's action span.
    ASSERT_EQ(services[s].actions.size(), listed.size()) << services[s].name;
    for (std::size_t a = 0; a < listed.size(); ++a) {
      const SoapAction& row = services[s].actions[a];
      EXPECT_EQ(row.name, listed[a].name) << services[s].name << " row " << a;
      EXPECT_EQ(row.upload, listed[a].upload) << row.name;
      // Any requirement other than Needs::nothing counts as the "T" mark.
      EXPECT_EQ(row.needs != Needs::nothing, listed[a].transaction) << row.name;
    }
    total += listed.size();
  }
  // The test expects 159 action rows across all services.
  EXPECT_EQ(total, 159u);
}

TEST(SoapServices, SearchesAreExactAndInOrder) {
  // Case differs or a trailing space is present: neither is found, since the search does not fold
  // case or trim.
  EXPECT_EQ(find_service("deviceconfig"), nullptr);
  EXPECT_EQ(find_service("DeviceConfig "), nullptr);
  const SoapService* parental = find_service("ParentalControl");
  ASSERT_NE(parental, nullptr);
  // A service with no actions is still a row of the table and can be found.
  EXPECT_TRUE(parental->actions.empty());
  const SoapService* config = find_service("DeviceConfig");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(find_action(*config, "soaplogin"), nullptr);
  ASSERT_NE(find_action(*config, "SOAPLogin"), nullptr);
  // The login action must carry a handler to be callable.
  EXPECT_NE(find_action(*config, "SOAPLogin")->handler, nullptr);
  // The same name in two services is two rows.
  EXPECT_NE(find_action(*config, "GetInfo"), find_action(*find_service("Time"), "GetInfo"));
}

}  // namespace
}  // namespace orvik::soap
