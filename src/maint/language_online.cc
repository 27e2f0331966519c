/*
 * Checks the update hosts' file description for a newer language table, records what it finds in
 * /tmp files, and later downloads, verifies and installs that table. language_update_check fetches
 * and normalizes the description and calls check_language_online, which leaves the version, the
 * URL and, for HTTPS only, the digest in files. download_language_table reads the URL and the
 * digest back, so a check must run before a download. Progress and outcome are written to status
 * files as codes.
 */
#include "maint/language_online.h"

#include <unistd.h>

#include "core/config.h"
#include "core/text/status_files.h"
#include "maint/firmware_versions.h"
#include "maint/https_download.h"
#include "maint/online_check.h"
#include "maint/text_file_convert.h"
#include "maint/update_files.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/strings/language_flash.h"
#include "template/strings/language_version.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kVersionMark = "-V";
constexpr std::string_view kLanguageMark = "-Language";

void write_code_twice(std::string_view path, int value) {
  // A failed write is tried once more, and the second result is ignored.
  if (!core::write_status_code(path, value)) core::write_status_code(path, value);
}

void remove_file(std::string_view path) { ::unlink(platform::host_path(path).c_str()); }

std::string read_whole(std::string_view path) {
  // A missing or unreadable file reads as empty; at most kTextDownloadCap bytes are read.
  return core::read_file_head(path, kTextDownloadCap).value_or(std::string{});
}

constexpr int kImageDownloading = 1000;

}  // namespace

std::string language_table_version(std::string_view file_entry, std::string_view language) {
  const std::size_t v = file_entry.find(kVersionMark);
  const std::size_t end = file_entry.find(kLanguageMark);
  if (v == std::string_view::npos || end == std::string_view::npos) return {};
  const std::size_t digit = file_entry.find_first_of("0123456789", v + kVersionMark.size());
  if (digit == std::string_view::npos) return {};
  // start is the character before the first digit. For "X-V1.05FR-Language.bin" with French, start
  // is the "V", cutting two characters before "-Language" drops "FR", and the result is "V1.05".
  const std::size_t start = digit - 1;
  const std::size_t cut = language == "English" ? 3 : 2;
  // This also catches a "-Language" that lies before the digit, which would otherwise give an
  // unsigned length that wraps.
  if (end < start + cut) return {};
  return std::string(file_entry.substr(start, end - cut - start));
}

int check_language_online(std::string_view language, bool forced, bool digest_trusted) {
  // For French, the section is "ZT640-French-language-table".
  const std::string section =
      std::string(kLanguageSectionModel) + "-" + std::string(language) + "-language-table";
  const FirmwareEntry entry = read_file_entry(read_whole(kFileInfo), section);
  if (entry.location.find(kVersionMark) == std::string::npos ||
      entry.location.find(kLanguageMark) == std::string::npos)
    return -1;
  const std::string version = language_table_version(entry.location, language);
  platform::console_printf(
      "---------------------------------------------\n      language table:  \n\tver =%s\n\tfile=%s\n"
      "\tmd5 =%s\n\tsize=%s\n---------------------------------------------\n",
      display_version(version).c_str(), display_version(entry.location).c_str(),
      display_version(entry.md5).c_str(), display_version(entry.size).c_str());
  // A forced check skips the comparison with the installed version.
  const bool newer =
      forced || version_is_newer(template_::installed_language_version(language), version);
  if (!newer) {
    remove_file(kHaveNewLanguageFile);
    return 0;
  }
  core::write_text_file(version, kLanguageVersionFile);
  core::write_text_file(entry.location, kLanguageUrlFile);
  // As for firmware: only a description that came over verified HTTPS
  // vouches for the table; without its digest the download is refused.
  if (digest_trusted) {
    core::write_text_file(entry.md5, kLanguageDigestFile);
  } else {
    // Removing the file keeps a digest from an earlier, trusted check from applying to this table.
    remove_file(kLanguageDigestFile);
    platform::console("The file description did not come over verified HTTPS: its digest is not trusted\n");
  }
  // A forced check leaves the new-language marker as it was.
  if (!forced) core::write_text_file("1", kHaveNewLanguageFile);
  return 1;
}

int language_update_check(std::string_view language, bool forced) {
  std::string folder;
  const Channel channel = fetch_update_file("fileinfo.txt", kFileInfo, folder);
  if (channel == Channel::none) {
    core::write_status_code(kLanguageStatusFile, kLanguageNoFile);
    write_code_twice(kControlFile, kControlNoFile);
    return -1;
  }
  const int result =
      normalize_text_file(kFileInfo) ? check_language_online(language, forced, channel == Channel::https) : -1;
  if (result < 0) {
    core::write_status_code(kLanguageStatusFile, kLanguageFailed);
    write_code_twice(kControlFile, kControlUnusable);
    return -1;
  }
  write_code_twice(kControlFile, result == 1 ? kControlFound : kControlNothingNew);
  return result;
}

int download_language_table() {
  const std::string name(image_file_name(core::read_first_line(kLanguageUrlFile)));
  write_code_twice(kImageStatusFile, kImageDownloading);
  std::string folder;
  // An empty name fails the same way as a failed fetch, and any partly received table is removed.
  if (name.empty() || fetch_update_file(name, template_::kReceivedTable, folder) == Channel::none) {
    remove_file(template_::kReceivedTable);
    core::write_status_code(kLanguageStatusFile, kLanguageFailed);
    write_code_twice(kImageStatusFile, kImageFetchFailed);
    return 0;
  }
  if (!verify_image_md5(template_::kReceivedTable, kLanguageDigestFile)) {
    remove_file(template_::kReceivedTable);
    core::write_status_code(kLanguageStatusFile, kLanguageFailed);
    write_code_twice(kImageStatusFile, kImageDigestMismatch);
    return 0;
  }
  write_code_twice(kImageStatusFile, kImageVerified);
  platform::console_printf("Download the language table %s from the update host successfully!\n",
                           display_version(name).c_str());
  // Only an install result of exactly 1 counts as success; otherwise status 2 is stored, and the
  // image status keeps its verified code.
  if (template_::install_language_table() == 1) return 1;
  core::write_status_code(kLanguageStatusFile, kLanguageFailed);
  return 0;
}

const template_::LanguageTableWork& language_table_work() {
  // The first entry runs a forced check and drops its result; the second reports whether the table
  // was downloaded and installed.
  static constexpr template_::LanguageTableWork kWork{
      [](std::string_view language) { language_update_check(language, true); },
      [] { return download_language_table() == 1; },
  };
  return kWork;
}

}  // namespace orvik::maint
