#include "maint/firmware_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/status_files.h"
#include "maint/firmware_image.h"
#include "maint/online_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::maint {
namespace {

constexpr int kProgressCells = 25;
constexpr unsigned kRebootDelaySeconds = 6;
// fwupgrade_Method takes at most this much of /tmp/upgrade_method.
constexpr std::size_t kMethodMax = 127;
constexpr std::array<std::string_view, 4> kUpgradeMethods{"FTP", "HTTP", "HTTPS", "MANUAL"};

void remove_file(std::string_view path) { std::remove(platform::host_path(path).c_str()); }

void set_write_status(int value) { core::write_status_code(kWriteStatusFile, value); }

bool succeeded(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::tm local_now() {
  const std::time_t t = platform::now();
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

long long file_size(std::string_view path) {
  const std::string host = platform::host_path(path);
  struct stat st {};
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

// The method the image arrived by, from /tmp/last_upgrade_method, into the
// store when it is one of the known words.
void record_last_upgrade_method() {
  const std::string method = core::read_first_line(kLastMethodFile);
  for (std::string_view known : kUpgradeMethods) {
    if (method != known) continue;
    core::config_set("last_upgrade_method", method);
    core::config_commit();
    return;
  }
}

// Refuses the image: the file deleted, then its reason as the upgrade code
// and -1 as the write status, so that a page (or a test) that sees the status
// also sees the image gone.
void refuse_image(std::string_view path, int code) {
  remove_file(path);
  set_upgrade_code(code);
  set_write_status(-1);
}

// The routine every firmware writer ends in, with the lock held: the image
// is verified again (it may have changed since the page showed it), must
// fit the partition, and is written; true when the writer program reported
// success. Nothing is switched before the image is known to be good.
bool program_firmware(std::string_view path) {
  if (const int reason = check_firmware_image(path); reason != 0) {
    refuse_image(path, reason);
    return false;
  }
  const long long size = file_size(path);
  if (size <= 0) {
    set_upgrade_code(kUpgradeNoImage);
    set_write_status(-1);
    return false;
  }
  const long long room = partition_size(kFirmwarePartition);
  if (size - static_cast<long long>(kImageHeaderSize) > room) {
    platform::console_printf("The image is too big for %s (%lld bytes, room for %lld)!\n",
                             std::string(kFirmwarePartition).c_str(),
                             size - static_cast<long long>(kImageHeaderSize), room);
    refuse_image(path, kUpgradeNoImage);
    return false;
  }

  core::run_shell("/sbin/ledctl -n upgrade -c amber -s on >/dev/console");
  core::run_shell("/sbin/ramfs-switch >/dev/console");
  report_write_progress(0);
  const std::array<std::string_view, 7> nandwrite{
      "nandwrite", "--input-skip=128", "-p", "-m", "-q", kFirmwarePartition, path};
  const bool written = succeeded(core::run_argv({}, 0, nandwrite));
  if (written) report_write_progress(100);
  core::run_shell("/sbin/ledctl -n upgrade -c amber -s off >/dev/console");
  if (!written) {
    platform::console("Error: writing the image to flash failed!\n");
    set_upgrade_code(kUpgradeNoImage);
    set_write_status(-1);
  }
  return written;
}

// The writer lock for a new writer; a second writer is told so and refused.
std::optional<FirmwareLock> take_writer_lock() {
  std::optional<FirmwareLock> lock = FirmwareLock::take();
  if (!lock) {
    platform::console("Error: another image is being written!\n");
    set_upgrade_code(kUpgradeNoImage);
  }
  return lock;
}

}  // namespace

std::optional<FirmwareLock> FirmwareLock::take() {
  const std::string host = platform::host_path(kFirmwareLockFile);
  const int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FirmwareLock(fd);
}

bool FirmwareLock::busy() { return !take().has_value(); }

FirmwareLock::~FirmwareLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string progress_bar_line(int percent) {
  std::array<char, 32> label{};
  std::snprintf(label.data(), label.size(), "%-25s [", "Writing Image");
  std::string line(label.data());
  const int filled = percent * kProgressCells / 100;
  for (int i = 0; i < kProgressCells; ++i) line += i < filled ? '#' : ' ';
  std::array<char, 16> tail{};
  std::snprintf(tail.data(), tail.size(), "] %3d%%", percent);
  return line + tail.data();
}

void report_write_progress(int percent) {
  set_upgrade_code(kUpgradeWriting + percent);
  platform::console(progress_bar_line(percent));
}

std::string update_time_text(const std::tm& t) {
  std::array<char, 64> buf{};
  std::snprintf(buf.data(), buf.size(), "%d_%d.%d_%d:%d:%d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf.data();
}

std::string reboot_timestamp_text(const std::tm& t) {
  std::array<char, 64> buf{};
  std::snprintf(buf.data(), buf.size(), "%d/%d/%d %d:%d:%d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf.data();
}

long long partition_size(std::string_view device) {
  // The kernel tells a partition's size under /sys; in the sandbox the
  // partition is an image file whose length is its size.
  const auto digits = device.find_last_not_of("0123456789");
  if (digits != std::string_view::npos && digits + 1 < device.size()) {
    const std::string sys =
        "/sys/class/mtd/mtd" + std::string(device.substr(digits + 1)) + "/size";
    const std::string text = core::read_first_line(sys);
    if (!text.empty()) return std::atoll(text.c_str());
  }
  return std::max(file_size(device), 0LL);
}

void write_firmware_image(std::string_view path) {
  set_write_status(1);
  const std::tm started = local_now();
  if (!program_firmware(path)) return;

  core::config_set("update_time", update_time_text(started));
  core::config_set("upg_status", "1");
  core::config_set("auto_upgrade_flag", "0");
  core::config_set("lastRebootReason", "6");
  core::config_set("eventtype", "0");
  core::config_set("Reboot_timestamp", reboot_timestamp_text(local_now()));
  if (std::optional<std::string> method = core::read_file_head(kMethodFile, kMethodMax)) {
    // The first line as a line reader hands it over, its line feed kept.
    if (const auto end = method->find('\n'); end != std::string::npos) method->resize(end + 1);
    core::config_set("fwupgrade_Method", *method);
    core::run_shell("/bin/rm -rf /tmp/upgrade_method");
  }
  core::config_commit();
  set_write_status(2);
  platform::sleep_seconds(kRebootDelaySeconds);
  core::run_shell("/sbin/reboot -f >/dev/console");
}

void start_firmware_upgrade(std::string_view path) {
  set_upgrade_code(kUpgradeStarted);
  std::optional<FirmwareLock> lock = take_writer_lock();
  if (!lock) return;
  const pid_t pid = core::fork_detached_child();
  if (pid < 0) {
    platform::console("Error: can't start to upgrade image!\n");
    remove_file(path);
    set_upgrade_code(kUpgradeNoImage);
    return;
  }
  if (pid > 0) return;  // the child keeps the lock
  record_last_upgrade_method();
  write_firmware_image(path);
  std::fflush(nullptr);
  ::_exit(0);
}

void write_downloaded_image() {
  set_upgrade_code(kUpgradeStarted);
  std::optional<FirmwareLock> lock = take_writer_lock();
  if (!lock) return;
  // A refusal ends the write status too: a client polling it after asking
  // for the write sees the failure instead of "requested" for ever.
  if (!verify_firmware_image(kUpgradeImage)) {
    remove_file(kUpgradeImage);
    set_write_status(-1);
    return;
  }
  // Only the image the online download fetched and matched against the
  // digest of a verified file description is written here.
  if (core::read_status_code(kImageStatusFile) != kImageVerified ||
      !verify_image_md5(kUpgradeImage, kNewImageDigestFile)) {
    platform::console("The image was not verified by the download, it is not written!\n");
    refuse_image(kUpgradeImage, kUpgradeBadChecksum);
    return;
  }
  core::config_set("auto_upgrade_flag", "1");
  write_firmware_image(kUpgradeImage);
}

int flash_firmware_now(std::string_view path) {
  std::optional<FirmwareLock> lock = take_writer_lock();
  if (!lock) return kFlashRefused;
  if (!verify_firmware_image(path)) {
    remove_file(path);
    return kFlashRefused;
  }
  record_last_upgrade_method();
  if (!program_firmware(path)) {
    remove_file(path);
    return kFlashRefused;
  }
  core::config_set("upg_status", "1");
  core::config_set("auto_upgrade_flag", "0");
  core::config_set("update_time", update_time_text(local_now()));
  core::config_commit();
  platform::sleep_seconds(kRebootDelaySeconds);
  // The reboot child inherits the lock and holds it until the reboot.
  core::reboot_later();
  return 0;
}

BootLoaderStart start_boot_loader_write(std::string_view path) {
  std::optional<FirmwareLock> lock = FirmwareLock::take();
  if (!lock) {
    platform::console("Error: another image is being written!\n");
    return BootLoaderStart::busy;
  }
  const long long size = file_size(path);
  const long long room = partition_size(kBootPartition);
  if (size <= 0 || size > room) {
    platform::console_printf("The boot loader file does not fit %s (%lld bytes, room for %lld)!\n",
                             std::string(kBootPartition).c_str(), size, room);
    remove_file(path);
    return BootLoaderStart::refused;
  }
  const pid_t pid = core::fork_detached_child();
  if (pid < 0) {
    platform::console("Error: can't start to upgrade uboot!\n");
    remove_file(path);
    return BootLoaderStart::refused;
  }
  if (pid > 0) return BootLoaderStart::started;
  platform::console("Now upgrade u-boot!\n");
  const std::array<std::string_view, 4> mtd{"/sbin/mtd", "write", path, kBootPartition};
  if (succeeded(core::run_argv({}, 0, mtd))) {
    platform::sleep_seconds(kRebootDelaySeconds);
    core::run_shell("/sbin/reboot > /dev/console");
  } else {
    platform::console("Error: writing the boot loader failed!\n");
    remove_file(path);
  }
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace orvik::maint
