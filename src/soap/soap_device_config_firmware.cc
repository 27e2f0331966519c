// Configuration backup and restore, firmware upload, the online check and
// the update the app asks for.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "auth/tokens.h"
#include "configstore.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "core/text/validate.h"
#include "maint/firmware_writer.h"
#include "maint/online_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "soap/soap_device_config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"
#include "soap/soap_upload.h"
#include "template/strings/language.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "DeviceConfig";
constexpr std::string_view kBackupFile = "/tmp/soap-config.lrp";
constexpr std::string_view kEncodedBackupFile = "/tmp/soap-base64.cfg";
constexpr std::string_view kRestoreFile = "/tmp/soap-restore.lrp";
constexpr std::string_view kUploadedImage = "/tmp/soap-image.img";
// Where download_new_firmware leaves its image for update_new_firmware to flash.
constexpr std::string_view kDownloadedImage = "/tmp/uhttp-upgrade.img";
constexpr std::string_view kNewVersionFile = "/tmp/auto_version";
constexpr std::size_t kVersionMax = 127;
constexpr std::size_t kNotesMax = 4095;
constexpr std::size_t kReportMax = 5119;
constexpr unsigned kCheckSettleSeconds = 3;
constexpr long kCheckDurationMax = 300;
// Sent when check_app_new_firmware's child is still running at the end of the requested duration.
constexpr int kCodeTimeLimit = 2;
// How often the limited check looks whether its child has ended.
constexpr useconds_t kChildPollMicroseconds = 50'000;

// The path is mapped through host_path before unlinking; a missing file or a failed unlink is
// ignored.
void remove_file(std::string_view path) { ::unlink(platform::host_path(path).c_str()); }

std::optional<std::string> read_whole(std::string_view path) {
  // Reads at most twice kConfigUploadMax bytes; returns nullopt when the file cannot be read.
  return core::read_file_head(path, static_cast<std::size_t>(kConfigUploadMax) * 2);
}

// The running and the new version and the release notes; the notes file
// is gone afterwards, so a second report shows none.
std::string version_report(std::string_view action) {
  std::string notes = core::read_file_head(maint::kReleaseNotesFile, kNotesMax).value_or("");
  // The notes end at the first 0xFF byte, if there is one. Otherwise find returns npos and the min
  // keeps the whole text.
  notes.resize(std::min(notes.size(), notes.find('\xFF')));
  remove_file(maint::kReleaseNotesFile);
  std::string body = "<m:";
  body.append(action).append("Response xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">    <CurrentVersion>");
  body.append(xml_escape(core::read_first_line(maint::kRunningVersionFile).substr(0, kVersionMax)));
  body.append("</CurrentVersion>\r\n    <NewVersion>");
  body.append(xml_escape(core::read_first_line(kNewVersionFile).substr(0, kVersionMax)));
  body.append("</NewVersion>\r\n    <ReleaseNote>").append(xml_escape(notes));
  body.append("</ReleaseNote>\r\n</m:").append(action).append("Response>\r\n<ResponseCode>000</ResponseCode>\r\n");
  // The whole body, tags included, is capped at kReportMax characters.
  if (body.size() > kReportMax) body.resize(kReportMax);
  return body;
}

}  // namespace

void get_config_info(SoapCall& call) {
  // The one answer written here rather than by soap_respond: the backup's
  // Base64 text goes straight from its file into the body.
  std::optional<std::string> encoded;
  // Backup, read, Base64 encoding and write must each succeed in turn. Any failure leaves encoded
  // empty, and the answer then carries kCodeNotDone with no config text.
  if (config_backup(std::string(kBackupFile).c_str()) == 0) {
    if (std::optional<std::string> backup = read_whole(kBackupFile)) {
      std::string text = auth::base64_text(*backup);
      if (core::write_text_file(text, kEncodedBackupFile)) encoded = std::move(text);
      else platform::console_printf("Can't open %s for writing!\n", std::string(kEncodedBackupFile).c_str());
    } else {
      platform::console_printf("Can't open %s for reading!\n", std::string(kBackupFile).c_str());
    }
  }
  // An empty Base64 text also counts as failure.
  const bool ok = encoded && !encoded->empty();
  std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SOAP-ENV:Envelope\r\n"
      "    xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "    SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n<SOAP-ENV:Body>\r\n"
      "<m:GetConfigInfoResponse    xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">\r\n<NewConfigFile>";
  // The tail's fixed text and its three-digit code fit well within 256 bytes.
  char tail[256];
  std::snprintf(tail, sizeof tail,
                "</NewConfigFile></m:GetConfigInfoResponse>\r\n<ResponseCode>%03d</ResponseCode>\r\n"
                "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n",
                ok ? kCodeOk : kCodeNotDone);
  const std::string_view content = ok ? std::string_view(*encoded) : std::string_view();
  std::string_view charset = template_::current_charset();
  if (charset.empty()) charset = "UTF-8";
  // Content-Length is the sum of the three pieces written next, so head, content and tail must be
  // sent exactly as measured here.
  std::fprintf(call.out,
               "HTTP/1.0 200 OK\r\nContent-Length: %zu\r\nContent-Type: text/xml; charset=\"%.*s\"\r\n"
               "Server: Linux/2.6.15 uhttpd/1.0.0 soap/1.0\r\n\r\n",
               head.size() + content.size() + std::string_view(tail).size(), static_cast<int>(charset.size()),
               charset.data());
  std::fwrite(head.data(), 1, head.size(), call.out);
  std::fwrite(content.data(), 1, content.size(), call.out);
  std::fputs(tail, call.out);
  std::fflush(call.out);
  // Both temporary files are removed whether the answer succeeded or not.
  remove_file(kBackupFile);
  remove_file(kEncodedBackupFile);
}

void set_configuration(SoapCall& call) {
  int code = kCodeNotDone;
  // The upload lands in kRestoreFile, limited to kConfigUploadMax bytes; a failed upload answers
  // kCodeNotDone.
  if (soap_receive_upload(call.body, kRestoreFile, "NewConfigFile", kConfigUploadMax)) {
    const bool accepted = config_restore(std::string(kRestoreFile).c_str()) == 0;
    // The settings it held are in the store now (or were refused): the
    // file itself must not linger in /tmp.
    remove_file(kRestoreFile);
    if (accepted) {
      // The reboot is scheduled only for a restore the store accepted.
      core::reboot_later();
      code = kCodeOk;
    }
  }
  soap_respond_code(call.out, kService, "SetConfiguration", code);
}

void set_firmware(SoapCall& call) {
  int code = kCodeNotDone;
  if (soap_receive_upload(call.body, kUploadedImage, "NewFirmware", kFirmwareUploadMax))
    code = maint::flash_firmware_now(kUploadedImage);
  soap_respond_code(call.out, kService, "SetFirmware", code);
}

void check_new_firmware(SoapCall& call) {
  maint::check_for_new_firmware(true);
  // The pause gives the check time to write the version and notes files before version_report
  // reads them.
  platform::sleep_seconds(kCheckSettleSeconds);
  soap_respond(call.out, version_report("CheckNewFirmware"));
}

void get_check_new_firmware_result(SoapCall& call) {
  soap_respond(call.out, version_report("GetCheckNewFirmwareResult"));
}

void check_app_new_firmware(SoapCall& call) {
  constexpr std::string_view kAction = "CheckAppNewFirmware";
  const std::optional<std::string_view> duration = soap_item("CheckDurationSecond", *call.items);
  // A missing duration falls back to "0". That lies outside 1 to kCheckDurationMax, so it is
  // refused as invalid, like any non-number.
  if (!core::is_integer_in_range(duration.value_or("0"), 1, kCheckDurationMax))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  const long seconds = std::stol(std::string(*duration));
  // Flushing first keeps text already buffered for the reply from being written a second time by
  // the child.
  std::fflush(call.out);
  const pid_t child = ::fork();
  if (child < 0) return soap_respond_code(call.out, kService, kAction, kCodeNotDone);
  if (child == 0) {
    init_libconfig(0);
    maint::check_for_new_firmware(true);
    // _exit skips exit handlers and stdio flushing, so every stream is flushed by hand just before
    // it.
    std::fflush(nullptr);
    ::_exit(0);
  }
  // A monotonic deadline, for example 30 seconds from now, is not moved by clock changes. The
  // child is polled every 50 ms until then.
  const double deadline = platform::monotonic_seconds() + static_cast<double>(seconds);
  while (platform::monotonic_seconds() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    // An ended child, or a waitpid error other than an interrupted call, ends the wait, and the
    // answer is the version report.
    if (done == child || (done < 0 && errno != EINTR)) {
      platform::console("child process exit before timeout");
      return soap_respond(call.out, version_report(kAction));
    }
    ::usleep(kChildPollMicroseconds);
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  // After SIGTERM the child is reaped before kCodeTimeLimit is answered, so no zombie is left
  // behind.
  soap_respond_code(call.out, kService, kAction, kCodeTimeLimit);
}

void update_new_firmware(SoapCall& call) {
  constexpr std::string_view kAction = "UpdateNewFirmware";
  const std::optional<char> answer = switch_input(soap_item("YesOrNo", *call.items));
  if (!answer) return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  // The answer '0' declines the update and answers OK without downloading anything.
  if (*answer == '0') return soap_respond_code(call.out, kService, kAction, kCodeOk);
  // Only an image this download fetched and verified is written: an older
  // status must not vouch for whatever lies in the file now.
  core::write_status_code(maint::kDownloadStatusFile, 0);
  maint::download_new_firmware();
  // Any status other than kDownloadVerified removes the image and answers invalid. This includes
  // the 0 written above when the download never writes a status.
  if (core::read_status_code(maint::kDownloadStatusFile) != maint::kDownloadVerified) {
    remove_file(kDownloadedImage);
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  }
  soap_respond_code(call.out, kService, kAction, maint::flash_firmware_now(kDownloadedImage));
}

}  // namespace orvik::soap
