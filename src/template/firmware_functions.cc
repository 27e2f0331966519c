/*
 * Template handlers for the firmware upgrade pages. They write status codes read from the upgrade,
 * auto-update and image status files, whether the update host is reachable, update flags from
 * marker files, the new image's version and region, and the release notes. check_version also
 * removes the green marker once it has reported it.
 */
#include "template/firmware_functions.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/text/status_files.h"
#include "maint/firmware_image.h"
#include "maint/online_check.h"
#include "maint/update_host.h"
#include "platform/command_runner.h"
#include "platform/paths.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

// Marker files of a newer green-download program and language table.
constexpr std::string_view kHaveNewGreenFile = "/tmp/have_new_green";
constexpr std::string_view kHaveNewLanguageFile = "/tmp/have_new_language";
constexpr std::string_view kReleaseNotesHeading = "<b>Release Notes:</b><br/>";

void write_code(std::FILE* out, std::string_view path) {
  write_text(out, std::to_string(core::read_status_code(path)));
}

// Writes a JavaScript assignment such as "var updateGreen = 1;".
void write_update_flag(std::FILE* out, std::string_view name, bool set) {
  write_text(out, "var " + std::string(name) + " = " + (set ? "1" : "0") + ";\n");
}

}  // namespace

void upgrade_status(std::FILE* out, TemplateArgs) {
  int code = core::read_status_code(maint::kUpgradeCodeFile);
  if (code == 0) code = core::read_status_code(maint::kUpgradeCodeFile);
  write_text(out, std::to_string(code));
}

void autoup_status(std::FILE* out, TemplateArgs) { write_code(out, maint::kControlFile); }

void image_status(std::FILE* out, TemplateArgs) { write_code(out, maint::kImageStatusFile); }

void detftp_valid(std::FILE* out, TemplateArgs) { write_text(out, maint::update_host_reachable() ? "1" : "0"); }

void check_version(std::FILE* out, TemplateArgs) {
  write_update_flag(out, "updateFirmware", platform::exists(maint::kHaveNewImageFile));
  const bool green = platform::exists(kHaveNewGreenFile);
  write_update_flag(out, "updateGreen", green);
  // The green marker is removed through the shell after it was reported, so the next check shows 0
  // unless a new marker appears.
  if (green) platform::run_shell("rm " + std::string(kHaveNewGreenFile));
  write_update_flag(out, "updateLanguage", platform::exists(kHaveNewLanguageFile));
}

void md5_have_checked(std::FILE* out, TemplateArgs) {
  // Writes 1 once the digest-checking file is gone, and 0 while it exists.
  write_text(out, platform::exists(maint::kCheckingDigestFile) ? "0" : "1");
}

void list_upgrade_file_info(std::FILE* out, TemplateArgs) {
  const auto labels = maint::read_image_labels(maint::kUpgradeImage);
  // A single blank stands for each label when the image's labels cannot be read.
  const std::string version = labels ? labels->version : " ";
  const std::string region = labels ? labels->region : " ";
  write_text(out, "var new_version=\"" + version + "\";\n");
  write_text(out, "var new_region=\"" + region + "\";\n");
}

void get_upgrade_info(std::FILE* out, TemplateArgs) {
  const std::string path = platform::host_path(maint::kReleaseNotesFile);
  if (path.empty()) return;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> notes(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!notes) return;
  std::array<char, 4096> block;
  bool heading_written = false;
  // Notes are copied in blocks of 4096 bytes; the heading is written only before the first block,
  // so a missing or empty notes file writes nothing.
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), notes.get())) > 0;) {
    if (!heading_written) write_text(out, kReleaseNotesHeading);
    heading_written = true;
    write_text(out, std::string_view(block.data(), n));
  }
}

}  // namespace orvik::template_
