// The online firmware check: asks the update host whether newer firmware
// exists for this model and region, keeps the new version and its release
// notes in files under /tmp, and downloads and verifies the image on
// request. Runs in background children, in SOAP requests and from the
// command line; every outcome is left in the status files below.
#pragma once

#include <string>
#include <string_view>

namespace orvik::maint {

// Model directory on the update hosts.
inline constexpr std::string_view kModelFolder = "zt640";
// Store keys of the update hosts' base URLs ("https://host", "ftp://host");
// empty means the built-in hosts.
inline constexpr std::string_view kHttpsServerKey = "upgrade_https_server";
inline constexpr std::string_view kFtpServerKey = "upgrade_ftp_server";

// Files of the check and the download.
inline constexpr std::string_view kFileInfo = "/tmp/fileinfo.txt";
inline constexpr std::string_view kNoteTexts = "/tmp/stringtable.dat";
inline constexpr std::string_view kNewVersionFile = "/tmp/auto_version";
inline constexpr std::string_view kNewImagePathFile = "/tmp/auto_url";
inline constexpr std::string_view kNewImageDigestFile = "/tmp/auto_md5";
inline constexpr std::string_view kHaveNewImageFile = "/tmp/have_new_img";
inline constexpr std::string_view kReleaseNotesFile = "/tmp/upd_firm_info";
inline constexpr std::string_view kCheckingDigestFile = "/tmp/have_checked_md5";
inline constexpr std::string_view kRegionFile = "/tmp/firmware_region";
inline constexpr std::string_view kRunningVersionFile = "/firmware_version";

// Status code files and their values.
inline constexpr std::string_view kCheckStatusFile = "/tmp/check_fw_status";
inline constexpr std::string_view kControlFile = "/tmp/auto_ctlfile";
inline constexpr std::string_view kDownloadStatusFile = "/tmp/download_fw_status";
inline constexpr std::string_view kImageStatusFile = "/tmp/auto_image";
enum CheckStatus { kCheckRunning = 1, kCheckNewer = 2, kCheckNotNewer = 3, kCheckNoFile = -1, kCheckUnusable = -2 };
enum ControlCode { kControlFound = 9999, kControlNoFile = 10000, kControlNothingNew = 10001, kControlUnusable = 10002 };
enum DownloadStatus { kDownloadVerified = 3, kDownloadNoInternet = -1, kDownloadFailed = -2, kDownloadRejected = -3 };
enum ImageStatus { kImageVerified = 1100, kImageFetchFailed = 10000, kImageDigestMismatch = 10008 };

// The folder of the device's region on the update hosts ("ww" for an
// unknown or empty region code).
std::string_view region_folder(std::string_view region_code);

// How a file came: over HTTPS with the server's certificate verified, or
// over FTP, which authenticates nothing.
enum class Channel { none, https, ftp };

// Fetches the model's file `name` into the device path `dest`: HTTPS in the
// region's folder, then "ww", then FTP likewise, each way tried twice.
// `current_folder` is the folder the last attempt used (the region's again
// after the HTTPS attempts). Channel::none when every way failed.
Channel fetch_update_file(std::string_view name, std::string_view dest, std::string& current_folder);

// A complete check: status files, new version, release notes (unconverted
// for the app when `plain_notes`).
void check_for_new_firmware(bool plain_notes);

// True when the version in /tmp/auto_version raises one of the first three
// numbers of the running firmware's version.
bool is_important_update();

// True when the MD5 digest of the image equals the first line of the
// digest file (32 hexadecimal digits in upper case).
bool verify_image_md5(std::string_view image, std::string_view digest_file);

// Fetches the new image into /tmp/uhttp-upgrade.img and verifies it against
// the digest the check published and the firmware's own checks.
void download_new_firmware();

}  // namespace orvik::maint
