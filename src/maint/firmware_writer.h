// Writing firmware and boot-loader files to flash: the exclusive lock every
// writer holds from its verification until the reboot, the shared write
// routine with its progress codes and console bar, and the writers built on
// it (the browser's confirmed upload, the background write, the synchronous
// write of the app interface, the boot loader).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::maint {

inline constexpr std::string_view kFirmwarePartition = "/dev/mtd8";
inline constexpr std::string_view kBootPartition = "/dev/mtd/0";
inline constexpr std::string_view kBootLoaderFile = "/tmp/uboot-upgrade.bin";
// 1 while writing, 2 when written, -1 when the write was refused or failed.
inline constexpr std::string_view kWriteStatusFile = "/tmp/write_fw_status";
inline constexpr std::string_view kLastMethodFile = "/tmp/last_upgrade_method";
inline constexpr std::string_view kMethodFile = "/tmp/upgrade_method";
// Held (flock) by the one writer at work; released when its process ends.
inline constexpr std::string_view kFirmwareLockFile = "/tmp/firmware_write.lock";
// The result of flash_firmware_now when the image was not written.
inline constexpr int kFlashRefused = 402;

// The writers' lock. Taken without waiting: a second writer is refused.
// Inherited by a forked child, which keeps it until it ends (the reboot).
class FirmwareLock {
 public:
  static std::optional<FirmwareLock> take();
  // True while some writer holds the lock.
  static bool busy();
  FirmwareLock(FirmwareLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FirmwareLock& operator=(FirmwareLock&&) = delete;
  FirmwareLock(const FirmwareLock&) = delete;
  ~FirmwareLock();

 private:
  explicit FirmwareLock(int fd) : fd_(fd) {}
  int fd_;
};

// The console bar: "Writing Image" in 25 columns, 25 cells, the percentage.
std::string progress_bar_line(int percent);
// Upgrade code 1000 + percent and the console bar.
void report_write_progress(int percent);

// Local time as update_time ("%d_%d.%d_%d:%d:%d") and Reboot_timestamp
// ("%d/%d/%d %d:%d:%d") write it: no zero padding.
std::string update_time_text(const std::tm& t);
std::string reboot_timestamp_text(const std::tm& t);

// Size in bytes of a flash partition; 0 when it cannot be told.
long long partition_size(std::string_view device);

// Writes the image and reboots; on any refusal or failure stores the codes
// and returns. The caller holds the lock.
void write_firmware_image(std::string_view path);

// Upgrade code 1, then the write in a child process (which takes over the
// lock); returns at once. A second writer is refused with 10007.
void start_firmware_upgrade(std::string_view path);

// The background write of the uploaded or downloaded image, in the
// operation runner's child.
void write_downloaded_image();

// Writes in the calling process and schedules the reboot: 0, or 402 when
// the image was refused or not written (the file is then deleted, unless
// another writer holds the lock).
int flash_firmware_now(std::string_view path);

enum class BootLoaderStart { started, busy, refused };
// Checks the boot-loader file (non-empty, fits the boot partition) and
// writes it in a child that reboots only when the write succeeded.
BootLoaderStart start_boot_loader_write(std::string_view path);

}  // namespace orvik::maint
