// "mgmt" firmware APIs: the reads report the progress files the background
// work writes; the starts reset their file and leave the work itself to the
// action runner, started after the answer by the row's action flag.
#include <string>

#include "core/config.h"
#include "core/text/status_files.h"
#include "maint/firmware_writer.h"
#include "maint/online_check.h"
#include "platform/clock.h"
#include "rest/rest_apis.h"

namespace orvik::rest {
namespace {

// Longest currentVersion reported: a longer first line of the running-version file is cut to 63
// characters.
constexpr std::size_t kVersionMax = 63;
// Seconds the client waits before polling the matching read.
constexpr int kCheckWait = 5;
constexpr int kDownloadWait = 10;
constexpr int kWriteWait = 60;
// The status a start leaves in its progress file: requested.
constexpr int kRequested = 0;

void add_int(json_object* payload, const char* name, int value) {
  json_object_object_add(payload, name, json_object_new_int(value));
}

// Built from pointer and length, so the whole view is stored even when it is not NUL-terminated.
void add_text(json_object* payload, const char* name, std::string_view text) {
  json_object_object_add(payload, name,
                         json_object_new_string_len(text.data(), static_cast<int>(text.size())));
}

// True only when the check's progress file holds kCheckNewer; any other code counts as no newer
// firmware.
bool newer_found() { return core::read_status_code(maint::kCheckStatusFile) == maint::kCheckNewer; }

// newFWVersion stays empty unless the check found a newer version, so the version file is shown
// only together with that result.
std::string new_version() {
  return newer_found() ? core::read_first_line(maint::kNewVersionFile) : std::string();
}

// Shared end of the starts: the status is success only when the progress file was written, and
// set_rsp_header drops the wait to 0 on failure. The returned status is the operation's result, so
// a start whose file was not stored reports failure.
int finish_start(RspHeader& header, bool stored, int wait, int reboot = 0) {
  const int status = stored ? kRspSuccess : kRspFailure;
  set_rsp_header(header, status, wait, reboot);
  return status;
}

}  // namespace

// The header is always success; the payload carries whatever code the progress file holds and the
// newer version, if any.
int get_check_progress(RspHeader& header, json_object* payload) {
  add_int(payload, "status", core::read_status_code(maint::kCheckStatusFile));
  add_text(payload, "newFWVersion", new_version());
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

// The check time is recorded even when the progress file could not be written;
// get_firmware_summary reports it as lastChecked.
int put_start_check(RspHeader& header, json_object*, json_object*) {
  const bool stored = core::write_status_code(maint::kCheckStatusFile, kRequested);
  core::config_set("firmware_check_time", std::to_string(static_cast<long>(platform::now())));
  return finish_start(header, stored, kCheckWait);
}

// lastChecked goes through saturating_int, so non-numeric config text gives 0 and an out-of-range
// number is clamped to the int range.
int get_firmware_summary(RspHeader& header, json_object* payload) {
  add_text(payload, "currentVersion",
           core::read_first_line(maint::kRunningVersionFile).substr(0, kVersionMax));
  add_text(payload, "newFWVersion", new_version());
  add_int(payload, "lastChecked", saturating_int(core::config_get("firmware_check_time")));
  json_object_object_add(payload, "updateRequired", json_object_new_boolean(newer_found()));
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

int get_download_progress(RspHeader& header, json_object* payload) {
  add_int(payload, "status", core::read_status_code(maint::kDownloadStatusFile));
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

int put_start_download(RspHeader& header, json_object*, json_object*) {
  return finish_start(header, core::write_status_code(maint::kDownloadStatusFile, kRequested),
                      kDownloadWait);
}

int get_write_progress(RspHeader& header, json_object* payload) {
  add_int(payload, "status", core::read_status_code(maint::kWriteStatusFile));
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

// Only this start sets rebootFlag. On success the header has wait 60 and reboot 1; on failure the
// wait is 0 but reboot 1 stays, since set_rsp_header keeps the reboot flag for any status.
int put_start_write(RspHeader& header, json_object*, json_object*) {
  return finish_start(header, core::write_status_code(maint::kWriteStatusFile, kRequested),
                      kWriteWait, 1);
}

}  // namespace orvik::rest

namespace orvik::rest {

// Skips leading space, tab, newline, vertical tab, form feed and carriage return, takes an
// optional sign, then reads digits up to the first non-digit. Text with no digits gives 0.
int saturating_int(std::string_view text) {
  constexpr long long kMax = 2147483647LL;
  constexpr long long kMin = -kMax - 1;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\v' || text[i] == '\f' || text[i] == '\r'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at kMax + 1 keeps the long long from overflowing on long digit strings and still
    // lets "-2147483648" reach kMin exactly: 2147483648 negated is -2147483648, which is inside
    // the range.
    if (value > kMax + 1) value = kMax + 1;  // stays above the range once there
  }
  if (negative) value = -value;
  // For example, "2147483648" is clamped to 2147483647, and "-99999999999999999999" stops at
  // 2147483648, which negates to kMin.
  return static_cast<int>(value < kMin ? kMin : value > kMax ? kMax : value);
}

}  // namespace orvik::rest
