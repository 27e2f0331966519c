/*
 * Holds the two features and their API rows as constexpr tables and answers lookups into them.
 * Each row gives its path below the feature, the level it requires (kLoggedInLevel for every row
 * here), its action flag, and one operation pointer per method, null where that method is refused.
 * rest_features exposes the tables for iteration, and find_rest_api picks one row by exact feature
 * name and path.
 */
#include "rest/rest_table.h"

#include <array>

#include "rest/rest_apis.h"

namespace orvik::rest {
namespace {

// Action flags of the firmware work (the action runner's order).
constexpr int kCheckFirmwareFlag = 71;
constexpr int kDownloadFirmwareFlag = 69;
constexpr int kWriteFirmwareFlag = 70;

// Reading the language list and choosing a language are separate rows; neither raises an action
// flag.
constexpr std::array<RestApi, 2> kLanguageApis{{
    {"status", kLoggedInLevel, 0, get_language_list, nullptr, nullptr, nullptr},
    {"settings", kLoggedInLevel, 0, nullptr, put_language, nullptr, nullptr},
}};

// Only the three firmware starts carry action flags; the summary, logout and userName rows have
// none.
constexpr std::array<RestApi, 6> kManagementApis{{
    {"firmware/checkFW", kLoggedInLevel, kCheckFirmwareFlag, get_check_progress, put_start_check,
     nullptr, nullptr},
    {"firmware/status", kLoggedInLevel, 0, get_firmware_summary, nullptr, nullptr, nullptr},
    {"firmware/downloadFW", kLoggedInLevel, kDownloadFirmwareFlag, get_download_progress,
     put_start_download, nullptr, nullptr},
    {"firmware/upgradeFW", kLoggedInLevel, kWriteFirmwareFlag, get_write_progress, put_start_write,
     nullptr, nullptr},
    {"logout", kLoggedInLevel, 0, nullptr, put_logout, nullptr, nullptr},
    {"userName", kLoggedInLevel, 0, get_user_name, nullptr, nullptr, nullptr},
}};

constexpr std::array<RestFeature, 2> kFeatures{{
    {"multilanguage", kLanguageApis},
    {"mgmt", kManagementApis},
}};

}  // namespace

std::span<const RestFeature> rest_features() { return kFeatures; }

// Stops at the first feature with that name, so a path not in it gives null without looking
// further. Case and slashes count: "MGMT" or "userName/" find nothing.
const RestApi* find_rest_api(std::string_view feature, std::string_view api) {
  for (const RestFeature& f : kFeatures) {
    if (f.name != feature) continue;
    for (const RestApi& row : f.apis)
      if (row.path == api) return &row;
    return nullptr;
  }
  return nullptr;
}

}  // namespace orvik::rest
