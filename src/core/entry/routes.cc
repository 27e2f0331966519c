/*
 * Holds the ordered routing table that maps a request's page name to its content type, extra
 * headers, body reader, page writer and login check, and looks rows up in it. find_route scans the
 * rows in order and returns the first whose pattern is a substring of the page name, or of the
 * whole path for a pattern ending in '/'. A specific row must therefore come before any broader
 * pattern that also occurs in its name. route_number turns a returned row back into its 1-based
 * position, and do_file is the writer that copies a file from disk unchanged.
 */
#include "core/entry/routes.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "apply/form_routes.h"
#include "auth/credentials.h"
#include "auth/recovery_pages.h"
#include "core/entry/pending_handlers.h"
#include "maint/config_backup.h"
#include "maint/config_restore_upload.h"
#include "maint/firmware_upload.h"
#include "maint/language_upload.h"
#include "maint/smart_report.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/send_file.h"
#include "rest/rest_dispatch.h"
#include "rest/rest_request.h"
#include "template/template_processor.h"

namespace orvik::core {
namespace {

// Extra header lines for most rows. The last line has no CRLF, so whoever writes this text must
// end the line; send_headers does so after its extra headers.
#define NO_CACHE "Cache-Control: no-cache\r\nPragma: no-cache\r\nExpires: 0\r\nX-Frame-Options: SAMEORIGIN"
// Download headers: name must be a string literal, pasted after filename=. These headers carry
// their own Content-Type, which is why the download rows give nullptr as their content type.
#define DOWNLOAD(name)                                                                     \
  "Cache-Control: must-revalidate\r\nPragma: public\r\nExpires: 0\r\nContent-Type: "       \
  "application/download\r\nContent-Disposition: attachment ; filename=" name

// Until their subsystems land, rows name these stand-ins:
//   TODO(debug logs): debug.cgi, debug_cloud.cgi.
constexpr InputHandler kJsonIn = rest::read_json_request;
constexpr OutputHandler kJsonOut = rest::dispatch_json_request;
constexpr OutputHandler kTemplate = template_::do_asp;
constexpr OutputHandler kScript = template_::do_js;
constexpr OutputHandler kRecoveryStart = auth::write_recovery_start_page;
constexpr OutputHandler kRecovered = auth::write_recovered_page;
constexpr InputHandler kFuncIn = apply::post_func;
constexpr OutputHandler kFuncOut = apply::finish_func_form;
constexpr InputHandler kApplyIn = apply::post_apply;
constexpr InputHandler kRecoverIn = apply::post_recover;
constexpr OutputHandler kApplyOut = apply::finish_apply_form;
constexpr InputHandler kFirmwareCheckIn = maint::receive_firmware_image;
constexpr OutputHandler kFirmwareCheckOut = maint::answer_firmware_check;
constexpr InputHandler kFirmwareUpgradeIn = maint::confirm_firmware_upgrade;
constexpr OutputHandler kFirmwareUpgradeOut = maint::answer_firmware_upgrade;
constexpr InputHandler kBootLoaderIn = maint::receive_boot_loader;
constexpr OutputHandler kBootLoaderOut = maint::answer_boot_loader;
constexpr InputHandler kBackupIn = maint::make_config_backup;
constexpr OutputHandler kBackupOut = maint::send_config_backup;
constexpr InputHandler kSmartIn = maint::make_smart_report;
constexpr OutputHandler kSmartOut = maint::send_smart_report;
constexpr InputHandler kRestoreIn = maint::receive_config_restore;
constexpr OutputHandler kRestoreOut = maint::answer_config_restore;
constexpr InputHandler kLanguageUploadIn = maint::receive_language_table;
constexpr OutputHandler kLanguageUploadOut = maint::answer_language_upload;
// Rows that name these two get no body read and no page written, because both functions ignore
// their arguments.
constexpr InputHandler kUploadIn = pending_input;
constexpr OutputHandler kUploadOut = pending_output;
// The last column of a row is kLogin where the credentials check applies and nullptr where no
// check is named.
constexpr AuthHandler kLogin = auth::check_credentials;

// The first matching row wins, so order is the rule. Traced through find_route: "ndlanguage.json"
// must come before ".js", which also occurs in ".json". The named pages before ".htm" keep their
// nullptr login check, while any other ".htm" or ".html" name reaches the ".htm" row with kLogin.
// ".min.js" and "common.js" come before ".js", so those files are copied raw by do_file instead of
// going through kScript. The array length must equal the row count (42).
constexpr std::array<UrlHandler, 42> kRoutes{{
    {"restapi/", "application/json", NO_CACHE, kJsonIn, kJsonOut, kLogin},
    {"ndlanguage.json", "application/json", NO_CACHE, nullptr, kTemplate, nullptr},
    {"debuginfo.htm", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"currentsetting.htm", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"list_extender_device.htm", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"change_domain2.htm", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"collection_details.html", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"simple_tnc_details.html", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {"hidden_manual_set_ant.html", "text/html", NO_CACHE, nullptr, kTemplate, kLogin},
    {".aspx", "text/html", NO_CACHE, nullptr, kTemplate, nullptr},
    {".htm", "text/html", NO_CACHE, nullptr, kTemplate, kLogin},
    {".txt", "text/plain", NO_CACHE, nullptr, kTemplate, kLogin},
    {".zip", "application/zip", NO_CACHE, nullptr, do_file, kLogin},
    {".xml", "text/xml", NO_CACHE, nullptr, kTemplate, nullptr},
    {".css", "text/css", NO_CACHE, nullptr, do_file, nullptr},
    {".scss", "text/css", NO_CACHE, nullptr, do_file, nullptr},
    {".gif", "image/gif", NO_CACHE, nullptr, do_file, nullptr},
    {".jpg", "image/jpeg", NO_CACHE, nullptr, do_file, nullptr},
    {".png", "image/png", NO_CACHE, nullptr, do_file, nullptr},
    {".svg", "image/svg+xml", NO_CACHE, nullptr, do_file, nullptr},
    {".ico", "text/x-icon", NO_CACHE, nullptr, do_file, nullptr},
    {".ttf", "application/octet-stream", NO_CACHE, nullptr, do_file, nullptr},
    {".woff", "application/octet-stream", NO_CACHE, nullptr, do_file, nullptr},
    {".woff2", "application/octet-stream", NO_CACHE, nullptr, do_file, nullptr},
    {".min.js", "text/javascript", NO_CACHE, nullptr, do_file, nullptr},
    {"common.js", "text/javascript", NO_CACHE, nullptr, do_file, nullptr},
    {".js", "text/javascript", NO_CACHE, nullptr, kScript, nullptr},
    {"unauth.cgi", "text/html", NO_CACHE, nullptr, kRecoveryStart, nullptr},
    {"passwordrecovered.cgi", "text/html", NO_CACHE, nullptr, kRecovered, nullptr},
    {"func.cgi", "text/html", NO_CACHE, kFuncIn, kFuncOut, kLogin},
    {"apply.cgi", "text/html", NO_CACHE, kApplyIn, kApplyOut, kLogin},
    {"recover.cgi", "text/html", NO_CACHE, kRecoverIn, kApplyOut, nullptr},
    {"upgrade_check.cgi", "text/html", NO_CACHE, kFirmwareCheckIn, kFirmwareCheckOut, kLogin},
    {"upgrade.cgi", "text/html", NO_CACHE, kFirmwareUpgradeIn, kFirmwareUpgradeOut, kLogin},
    {"backup.cgi", nullptr, DOWNLOAD("TARVONE_ZT640.cfg"), kBackupIn, kBackupOut, kLogin},
    {"backupSMART.cgi", nullptr, DOWNLOAD("SMART.log"), kSmartIn, kSmartOut, kLogin},
    {"brs_backup.cgi", nullptr, DOWNLOAD("TARVONE_ZT640.cfg"), kBackupIn, kBackupOut, kLogin},
    {"restore.cgi", "text/html", nullptr, kRestoreIn, kRestoreOut, kLogin},
    {"langupg.cgi", "text/html", NO_CACHE, kLanguageUploadIn, kLanguageUploadOut, kLogin},
    {"ubootupg.cgi", "text/html", NO_CACHE, kBootLoaderIn, kBootLoaderOut, kLogin},
    {"debug.cgi", nullptr, DOWNLOAD("debug-log.zip"), kUploadIn, kUploadOut, kLogin},
    {"debug_cloud.cgi", nullptr, DOWNLOAD("Nubra_Debug_log.zip"), kUploadIn, kUploadOut, kLogin},
}};

#undef NO_CACHE
#undef DOWNLOAD

// Longest page name do_file passes on; a longer name is cut before the host path is built.
constexpr std::size_t kPageNameMax = 127;

}  // namespace

// The rows in table order, the same order find_route scans.
std::span<const UrlHandler> routing_table() { return kRoutes; }

const UrlHandler* find_route(std::string_view path) {
  // Rows are chosen by the page name; only a folder row ("restapi/") looks at
  // the folders of the path. A folder named like a page pattern therefore
  // never lends its row (and its login rule) to the file inside it.
  auto slash = path.rfind('/');
  // The page name is whatever follows the last '/'. For "/www/sub/" it is empty, so no page
  // pattern can occur in it and only a folder row can match.
  std::string_view page = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const auto& row : kRoutes) {
    // A pattern ending in '/' is searched in the whole path, so "/www/restapi/v1/x" hits
    // "restapi/". Every other pattern is searched only in the page name.
    std::string_view where = row.pattern.ends_with('/') ? path : page;
    // A pattern is a substring test, not a suffix test: "a.htm.txt" contains ".htm", and the
    // ".htm" row comes before ".txt", so that row serves it.
    if (where.find(row.pattern) != std::string_view::npos) return &row;
  }
  // Returned when no pattern occurs, e.g. an unlisted extension such as ".pdf" or an empty page
  // name outside "restapi/".
  return nullptr;
}

std::size_t route_number(const UrlHandler* row) {
  // Any pointer outside the table's rows, nullptr included, maps to 0.
  if (row < kRoutes.data() || row >= kRoutes.data() + kRoutes.size()) return 0;
  // The first row, "restapi/", gives 1; the last of the 42 rows gives 42.
  return static_cast<std::size_t>(row - kRoutes.data()) + 1;
}

// Writes no headers itself. When the host path is empty or the file cannot be opened, it writes
// nothing at all.
void do_file(std::string_view page, std::FILE* out) {
  std::string path = platform::host_path(page.substr(0, kPageNameMax));
  // O_CLOEXEC keeps the descriptor from passing into programs this process starts later.
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // send_file calls the lambda while sending; the lambda logs the page name to the console at most
  // once per five seconds, so a slow transfer leaves a trace.
  double last_report = platform::monotonic_seconds();
  platform::send_file(fd, out, [&] {
    double t = platform::monotonic_seconds();
    if (t - last_report > 5) {
      platform::console_printf("getc time> 5 seconds in %s %d %s\n", "do_file", __LINE__,
                               std::string(page).c_str());
      last_report = t;
    }
  });
  ::close(fd);
}

}  // namespace orvik::core
