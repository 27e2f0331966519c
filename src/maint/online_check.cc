/*
 * Asks the update host for newer firmware and fetches it. fetch_update_file tries HTTPS and then
 * FTP, each in the region's folder and then "ww", and reports the channel that worked.
 * check_for_new_firmware clears earlier results, fetches and normalizes fileinfo.txt, and lets
 * evaluate_file_description compare its image version with the running one; when newer, that
 * writes the version, path and digest files and the release notes. download_new_firmware depends
 * on those files: it fetches the image the check named and verifies it against the digest and the
 * firmware's own checks. Every outcome is left as a code in a status file.
 */
#include "maint/online_check.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/config.h"
#include "core/text/status_files.h"
#include "maint/firmware_image.h"
#include "maint/firmware_versions.h"
#include "maint/firmware_writer.h"
#include "maint/ftp_client.h"
#include "maint/https_download.h"
#include "maint/language_online.h"
#include "maint/text_file_convert.h"
#include "maint/transfer_url.h"
#include "maint/update_files.h"
#include "maint/update_host.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "template/state/state_wan.h"

namespace orvik::maint {
namespace {

struct RegionRow {
  std::string_view code;
  std::string_view folder;
};
// NA and US both map to "us"; any code not in the table falls back to "ww" in region_folder.
constexpr RegionRow kRegionFolders[] = {
    {"WW", "ww"}, {"NA", "us"}, {"GR", "de"}, {"PR", "cn"}, {"RU", "ru"}, {"BZ", "br"},
    {"IN", "in"}, {"KO", "kr"}, {"JP", "jp"}, {"AU", "au"}, {"CA", "ca"}, {"US", "us"},
};
constexpr std::string_view kWorldFolder = "ww";
// Longest image path kept ("/zt640/<folder>/<image file>").
constexpr std::size_t kImagePathMax = 255;
constexpr std::size_t kDigestLength = 32;

void log(const std::string& text) { platform::console(text); }

// The status code files the check and download writers keep: written a
// second time when the first write fails.
void write_code_twice(std::string_view path, int value) {
  // The second write runs only when the first reports failure; the result of that second write is
  // not checked.
  if (!core::write_status_code(path, value)) core::write_status_code(path, value);
}

void remove_file(std::string_view path) { ::unlink(platform::host_path(path).c_str()); }

std::string https_base() {
  std::string base(core::config_get(kHttpsServerKey));
  // An empty store value means the default host with its scheme prepended.
  return base.empty() ? "https://" + std::string(kDefaultUpdateHost) : base;
}

std::string ftp_base() {
  std::string base(core::config_get(kFtpServerKey));
  return base.empty() ? "ftp://" + std::string(kDefaultUpdateHost) : base;
}

std::string file_url(std::string_view base, std::string_view folder, std::string_view name) {
  std::string url(base);
  url += '/';
  url += kModelFolder;
  url += '/';
  url += folder;
  url += '/';
  url += name;
  return url;
}

std::uint64_t cap_for(std::string_view dest) {
  // Only the upgrade image gets the firmware cap; fileinfo.txt, stringtable.dat and anything else
  // get the text cap.
  return dest == kUpgradeImage ? kFirmwareDownloadCap : kTextDownloadCap;
}

// Two attempts of one way; true when one of them stored the file.
template <typename Fetch>
bool twice(Fetch fetch) {
  // Short-circuits: a second attempt runs only when the first returns false.
  return fetch() || fetch();
}

void log_failed_twice(std::string_view name, const std::string& url) {
  platform::console_printf("Download %.*s from '%s' failed twice\n", static_cast<int>(name.size()), name.data(),
                           url_for_display(url).c_str());
}

std::string running_version() { return core::read_first_line(kRunningVersionFile); }

bool write_line_file(std::string_view path, std::string_view text) { return core::write_text_file(text, path); }

// The file's whole text ("" when missing); the readers cap their lines.
std::string read_whole(std::string_view path) {
  // Reads at most kTextDownloadCap bytes of the file.
  return core::read_file_head(path, kTextDownloadCap).value_or(std::string{});
}

// Evaluates the file description: 1 newer, 0 not newer, -1 unusable.
int evaluate_file_description(const std::string& folder, bool digest_trusted, bool plain_notes,
                              std::string& new_version) {
  // The order of returns matters: -1 before anything is written, 0 once the marker is removed, and
  // 1 as soon as the version files exist, even when the release notes fail.
  const std::string info = read_whole(kFileInfo);
  const FirmwareEntry entry = read_firmware_entry(info);
  std::string image_path = "/" + std::string(kModelFolder) + "/" + folder + "/" +
                           std::string(image_file_name(entry.location));
  // Truncation happens before the checks, so a "-V" or ".img" beyond 255 characters is not found.
  if (image_path.size() > kImagePathMax) image_path.resize(kImagePathMax);
  if (image_path.find("-V") == std::string::npos || image_path.find(".img") == std::string::npos) {
    write_code_twice(kControlFile, kControlUnusable);
    return -1;
  }
  new_version = image_version(image_path);
  platform::console_printf(
      "---------------------------------------------\n\tfirmware:\n\tver =%s\n\tfile=%s\n\tmd5 =%s\n\tsize=%s\n"
      "---------------------------------------------\n",
      display_version(new_version).c_str(), image_path.c_str(), display_version(entry.md5).c_str(),
      display_version(entry.size).c_str());
  const std::string running = running_version();
  // When the version is not newer, the version, path and digest files stay as
  // check_for_new_firmware cleared them.
  if (!version_is_newer(running, new_version)) {
    remove_file(kHaveNewImageFile);
    return 0;
  }
  write_line_file(kNewVersionFile, new_version);
  write_line_file(kNewImagePathFile, image_path);
  write_line_file(kHaveNewImageFile, "1");
  // Only a description that came over verified HTTPS vouches for the image:
  // without its digest the download ends as a digest failure.
  if (digest_trusted) {
    write_line_file(kNewImageDigestFile, entry.md5);
  } else {
    platform::console("The file description did not come over verified HTTPS: its digest is not trusted\n");
  }

  // Release notes.
  std::vector<NoteKey> keys;
  for (std::string& k : release_note_keys(running, new_version)) keys.push_back({std::move(k), {}});
  assign_note_ids(info, keys);
  std::string ignored_folder;
  // A missing notes file still returns 1: the image is newer, and only the control file records
  // the failure.
  if (fetch_update_file("stringtable.dat", kNoteTexts, ignored_folder) == Channel::none) {
    write_code_twice(kControlFile, kControlNoFile);
    return 1;
  }
  if (!normalize_text_file(kNoteTexts)) {
    write_code_twice(kControlFile, kControlUnusable);
    return 1;
  }
  write_line_file(kReleaseNotesFile, release_notes(read_whole(kNoteTexts), keys, plain_notes));
  return 1;
}

// The MD5 digest of a file as 32 upper-case hexadecimal
// digits; "" when it cannot be read.
std::string file_md5(std::string_view path) {
  // Reads in 64 KiB blocks; a failed open or a read error gives "", which can never equal a
  // 32-digit digest.
  platform::UniqueFd fd(::open(platform::host_path(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return {};
  md5_ctx ctx;
  md5_init(&ctx);
  std::array<std::uint8_t, 64 * 1024> block;
  for (;;) {
    ssize_t n = ::read(fd.get(), block.data(), block.size());
    if (n < 0) return {};
    if (n == 0) break;
    md5_update(&ctx, static_cast<std::size_t>(n), block.data());
  }
  std::array<std::uint8_t, MD5_DIGEST_SIZE> digest;
  md5_digest(&ctx, digest.size(), digest.data());
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : digest) {
    // The high nibble comes first, so a byte 0x3A gives "3A".
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
  return out;
}

// Removes the "download being checked" marker however the download ends.
struct CheckingMarker {
  // Created at the start of download_new_firmware; the destructor removes the marker on each of
  // its returns.
  CheckingMarker() { write_line_file(kCheckingDigestFile, "1\n"); }
  ~CheckingMarker() { remove_file(kCheckingDigestFile); }
  CheckingMarker(const CheckingMarker&) = delete;
  CheckingMarker& operator=(const CheckingMarker&) = delete;
};

}  // namespace

// Linear search; an empty code matches no row and gives "ww".
std::string_view region_folder(std::string_view region_code) {
  for (const RegionRow& row : kRegionFolders) {
    if (row.code == region_code) return row.folder;
  }
  return kWorldFolder;
}

Channel fetch_update_file(std::string_view name, std::string_view dest, std::string& current_folder) {
  // The region comes from the first line of /tmp/firmware_region; a missing file reads as "" and
  // so gives "ww".
  const std::string region(region_folder(core::read_first_line(kRegionFile)));
  current_folder = region;
  const std::uint64_t cap = cap_for(dest);
  std::string url = file_url(https_base(), current_folder, name);
  // The lambda captures url by reference, so reassigning url before the next twice() redirects the
  // attempts.
  auto https = [&] { return https_download(url, dest, cap); };
  bool ok = twice(https);
  if (!ok) {
    log_failed_twice(name, url);
    // Already in "ww": no second folder to try.
    if (current_folder != kWorldFolder) {
      log("Try 'ww' folder by HTTPS\n");
      current_folder = kWorldFolder;
      url = file_url(https_base(), current_folder, name);
      ok = twice(https);
    }
    // Reset so the FTP attempts start again from the region's folder.
    current_folder = region;
  }
  // At most eight downloads run in total: two HTTPS and two FTP attempts in each of the two
  // folders.
  Channel channel = ok ? Channel::https : Channel::none;
  if (!ok) {
    platform::console_printf("Downloaded %.*s by HTTPS failed. Try FTP\n", static_cast<int>(name.size()), name.data());
    url = file_url(ftp_base(), current_folder, name);
    auto ftp = [&] { return ftp_download(url, dest, nullptr, cap); };
    ok = twice(ftp);
    if (!ok) {
      log_failed_twice(name, url);
      if (current_folder != kWorldFolder) {
        log("Try 'ww' folder by FTP\n");
        current_folder = kWorldFolder;
        url = file_url(ftp_base(), current_folder, name);
        ok = twice(ftp);
      }
    }
    // Channel::https is kept only when HTTPS succeeded; the digest is trusted only on that
    // channel.
    if (ok) channel = Channel::ftp;
  }
  if (!ok) {
    platform::console_printf("Download %.*s failed for all methods\n", static_cast<int>(name.size()), name.data());
    return Channel::none;
  }
  platform::console_printf("Download %.*s from '%s' successfully!!!\n", static_cast<int>(name.size()), name.data(),
                           url_for_display(url).c_str());
  return channel;
}

void check_for_new_firmware(bool plain_notes) {
  // Cleared first, so a failed check never leaves an earlier new version, path or digest behind.
  for (std::string_view f : {kNewVersionFile, kNewImagePathFile, kHaveNewImageFile, kNewImageDigestFile}) {
    remove_file(f);
  }
  core::config_set("firmware_check_time", std::to_string(static_cast<long>(platform::now())));
  core::write_status_code(kCheckStatusFile, kCheckRunning);

  std::string folder;
  const Channel channel = fetch_update_file("fileinfo.txt", kFileInfo, folder);
  if (channel == Channel::none) {
    write_code_twice(kControlFile, kControlNoFile);
    core::write_status_code(kCheckStatusFile, kCheckNoFile);
    return;
  }
  if (!normalize_text_file(kFileInfo)) {
    write_code_twice(kControlFile, kControlUnusable);
    core::write_status_code(kCheckStatusFile, kCheckUnusable);
    return;
  }
  std::string new_version;
  // The digest is written only when fileinfo.txt came over HTTPS.
  const int firmware = evaluate_file_description(folder, channel == Channel::https, plain_notes, new_version);
  core::write_status_code(kCheckStatusFile,
                          firmware == 1 ? kCheckNewer : firmware == 0 ? kCheckNotNewer : kCheckUnusable);
  // The table of the language being switched to; a description without its
  // section says nothing new about it rather than making the check unusable.
  const std::string switching_to(core::config_get("GUI_Region_New"));
  // std::max turns a language result of -1 into 0, so a missing language section never blocks
  // "nothing new".
  const int language =
      switching_to.empty() ? 0 : std::max(0, check_language_online(switching_to, false, channel == Channel::https));
  // If firmware is 1 but the notes fetch wrote kControlNoFile, this overwrites it with
  // kControlFound. If firmware is -1 and language is 0, neither branch runs and the unusable code
  // from the evaluation stays.
  if (firmware == 1 || language == 1) {
    write_code_twice(kControlFile, kControlFound);
  } else if (firmware == 0 && language == 0) {
    write_code_twice(kControlFile, kControlNothingNew);
  }
}

bool is_important_update() {
  return important_update(running_version(), core::read_first_line(kNewVersionFile));
}

bool verify_image_md5(std::string_view image, std::string_view digest_file) {
  // Only the first 32 characters count; a missing digest file reads as "", which fails here. A
  // check whose fileinfo came over FTP writes no digest file, so its download ends as a mismatch.
  std::string expected = core::read_first_line(digest_file).substr(0, kDigestLength);
  if (expected.size() != kDigestLength) return false;
  const std::string computed = file_md5(image);
  return computed.size() == kDigestLength && computed == expected;
}

void download_new_firmware() {
  // The path comes from the last check; without one the name is empty and the download fails at
  // once.
  const std::string image_path = core::read_first_line(kNewImagePathFile);
  const std::string name(image_file_name(image_path));
  CheckingMarker marker;
  if (!template_::internet_connected()) {
    core::write_status_code(kDownloadStatusFile, kDownloadNoInternet);
    write_code_twice(kImageStatusFile, kImageFetchFailed);
    return;
  }
  std::string folder;
  if (name.empty() || fetch_update_file(name, kUpgradeImage, folder) == Channel::none) {
    // Any partial image is removed on failure.
    remove_file(kUpgradeImage);
    core::write_status_code(kDownloadStatusFile, kDownloadFailed);
    write_code_twice(kImageStatusFile, kImageFetchFailed);
    return;
  }
  // Both verification failures give the same two status codes; the firmware's own checks run only
  // after the digest matches.
  if (!verify_image_md5(kUpgradeImage, kNewImageDigestFile)) {
    remove_file(kUpgradeImage);
    write_code_twice(kImageStatusFile, kImageDigestMismatch);
    core::write_status_code(kDownloadStatusFile, kDownloadRejected);
    return;
  }
  if (!verify_firmware_image(kUpgradeImage)) {
    remove_file(kUpgradeImage);
    write_code_twice(kImageStatusFile, kImageDigestMismatch);
    core::write_status_code(kDownloadStatusFile, kDownloadRejected);
    return;
  }
  core::write_status_code(kDownloadStatusFile, kDownloadVerified);
  write_line_file(kLastMethodFile, "FTP");
  write_code_twice(kImageStatusFile, kImageVerified);
}

}  // namespace orvik::maint
