/*
 * Builds the partition inventory from the kernel partition list, preferring df sizes, and adds
 * sysfs vendor and model, serials, labels and mount statistics. Lines are walked in order. A name
 * ending in a letter is a whole disk: it records the identity that the partition lines after it
 * take over, and it becomes a record only when no other line shares its first three characters.
 * Drive letters count down in list order, from 'U' for ordinary disks and from 's' for the
 * configured SATA disk. Each record's mount state is filled last.
 */
#include "storage/partition_scan.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "core/config.h"
#include "core/text/status_files.h"
#include "platform/console.h"
#include "platform/file_system_stats.h"
#include "storage/partition_table.h"
#include "storage/storage_lights.h"
#include "storage/tool_output.h"
#include "storage/usb_serial.h"
#include "storage/volume_info.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kPartitionList = "/proc/partitions";
constexpr std::size_t kPartitionListMax = 64 * 1024;
constexpr std::size_t kDiskNameLength = 3;
constexpr std::size_t kSysfsLineMax = 255;
// Used as the 1024 step from MiB to GB in format_capacity.
constexpr std::uint64_t kMiB = 1024;

struct KernelLine {
  std::string name;
  std::uint64_t kib = 0;
};

// The lines " major minor blocks name" of the partition list whose name may
// enter a command; nullopt when the list cannot be read.
std::optional<std::vector<KernelLine>> read_partition_list() {
  std::optional<std::string> text = core::read_file_head(kPartitionList, kPartitionListMax);
  if (!text) return std::nullopt;
  std::vector<KernelLine> out;
  for (std::string_view view : lines_of(*text)) {
    std::string line(view);
    int major = 0;
    int minor = 0;
    unsigned long long kib = 0;
    char name[128] = {};
    // The leading blank skips indentation. The header and blank lines do not give four fields and
    // are skipped.
    if (std::sscanf(line.c_str(), " %d %d %llu %127[^\n ]", &major, &minor, &kib, name) != 4) continue;
    if (!usable_kernel_name(name)) continue;
    out.push_back({name, kib});
  }
  return out;
}

// File-system sizes (1 KiB blocks) by the last path component of df's first
// column; the last line of a name wins.
struct DfLine {
  std::string name;
  std::uint64_t kib = 0;
};

std::vector<DfLine> read_df() {
  std::vector<DfLine> out;
  // A failed df run yields no lines, so every size falls back to the partition list.
  std::string text = run_tool({"/bin/df"}).value_or("");
  for (std::string_view view : lines_of(text)) {
    std::string line(view);
    char file_system[256] = {};
    unsigned long long kib = 0;
    if (std::sscanf(line.c_str(), "%255s %llu", file_system, &kib) != 2) continue;
    std::string_view fs(file_system);
    std::size_t slash = fs.rfind('/');
    // "/dev/sda1" becomes "sda1", so it can be matched against kernel names.
    out.push_back({std::string(slash == std::string_view::npos ? fs : fs.substr(slash + 1)), kib});
  }
  return out;
}

std::optional<std::uint64_t> df_size(const std::vector<DfLine>& df, std::string_view name) {
  std::optional<std::uint64_t> size;
  for (const DfLine& line : df) {
    // The loop never stops early, so the last matching line wins.
    if (line.name == name) size = line.kib;
  }
  return size;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string cut(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

// "Vendor Model": the first lines of the disk's sysfs vendor and model
// files, each followed by a blank, trailing blanks and tabs removed.
std::string vendor_model_of(std::string_view disk) {
  std::string text;
  for (std::string_view file : {"vendor", "model"}) {
    std::string path = "/sys/block/" + std::string(disk) + "/device/" + std::string(file);
    std::optional<std::string> line = core::read_file_head(path, kSysfsLineMax);
    if (!line) continue;
    text += cut_at_line_end(*line);
    text += ' ';
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return cut(std::move(text), kVendorModelMax);
}

// What a partition line takes over from the line of its disk.
struct DiskIdentity {
  std::string vendor_model;
  std::string serial;
  std::uint64_t size_mib = 0;
};

// Whether another line of the list names a partition of the same disk.
bool has_partitions(const std::vector<KernelLine>& list, const KernelLine& disk_line) {
  // Only the first three characters are compared: for the disk line "sda", any other line
  // beginning with "sda" counts.
  std::string_view disk = std::string_view(disk_line.name).substr(0, kDiskNameLength);
  for (const KernelLine& line : list) {
    if (&line != &disk_line && line.name.starts_with(disk)) return true;
  }
  return false;
}

std::string first_three(std::string_view name) { return std::string(name.substr(0, kDiskNameLength)); }

// The label of a partition without one: its letter and capacity.
std::string fallback_label(char letter, bool on_sata, bool on_sd_card, std::uint64_t size_mib) {
  std::string capacity = format_capacity(size_mib);
  char text[64];
  const char* format = on_sata ? "%c Internal_Disk(%s)" : on_sd_card ? "%c Sd_Card (%s)" : "%c Drive (%s)";
  std::snprintf(text, sizeof text, format, letter, capacity.c_str());
  return cut(text, kLabelMax);
}

// Fills a record's present, free and file-system type
// from the statistics of its mount point.
void fill_mount_state(PartitionInfo& record) {
  std::optional<platform::FileSystemStats> stats = platform::file_system_stats(record.mount_point);
  // With no statistics, or with tmpfs or ramfs statistics, the record is left without free space,
  // type or presence.
  if (!stats || stats->type == platform::kTmpfsMagic || stats->type == platform::kRamfsMagic) return;
  // Example: a block size of 4096 and 262144 available blocks give 1073741824 >> 20 = 1024 MiB.
  record.free_mib = (stats->block_size * stats->blocks_available) >> 20;
  record.present = 1;
  record.fs_type = cut(file_system_type(record.device_path), kFsTypeMax);
}

}  // namespace

std::vector<PartitionInfo> scan_partitions() {
  std::vector<DfLine> df = read_df();
  std::optional<std::vector<KernelLine>> list = read_partition_list();
  // Without the kernel list there are no records, and the df lines already read are discarded.
  if (!list) return {};

  const std::string sata_disk = first_three(core::config_get("sata_diskname"));
  const std::string sd_disk = first_three(core::config_get("sd_card_diskname"));
  std::vector<PartitionInfo> records;
  unsigned usb_count = 0;
  unsigned sata_count = 0;
  DiskIdentity identity;

  for (const KernelLine& line : *list) {
    if (records.size() >= kMaxPartitions) break;
    const std::string& name = line.name;
    if (!name.starts_with("sd")) continue;
    // Sizes are in KiB from either source, and >> 10 gives MiB. An entry under 1024 KiB therefore
    // rounds down to 0 and is skipped.
    std::uint64_t kib = df_size(df, name).value_or(line.kib);
    std::uint64_t size_mib = kib >> 10;
    if (size_mib == 0) continue;

    const std::string disk = first_three(name);
    const bool on_sata = !sata_disk.empty() && disk == sata_disk;
    // Loop disks are only logged. For other disks, a four-character name such as sda1 that is not
    // offered for sharing is skipped, while sda10 is not subject to this check.
    if (is_loop_disk(disk)) {
      platform::console_printf("[is_loop_partition]: Disk %s is a loop partition!", name.c_str());
    } else if (name.size() == kDiskNameLength + 1 && !offered_for_sharing(disk, name)) {
      continue;
    }

    // Size, vendor and model, and serial are kept in identity and copied into every partition
    // record that follows, until the next disk line.
    if (!is_digit(name.back())) {
      identity.size_mib = size_mib;
      identity.vendor_model = vendor_model_of(name);
      identity.serial = on_sata ? core::config_get_cut("sata_serial_no", kSerialMax) : cut(usb_serial(name), kSerialMax);
      if (has_partitions(*list, line)) continue;
    }

    PartitionInfo& record = records.emplace_back();
    record.disk_size_mib = identity.size_mib;
    record.vendor_model = identity.vendor_model;
    record.serial = identity.serial;
    record.size_mib = size_mib;
    // Letters count down separately per kind: U, T, S... for ordinary disks and s, r... for SATA.
    // In the inventory used above, sda1 gets U and sda2 gets T.
    record.drive_letter = on_sata ? static_cast<char>('s' - sata_count++) : static_cast<char>('U' - usb_count++);
    record.device_path = cut("/dev/" + name, kDevicePathMax);
    record.name = cut(name, kPartitionNameMax);
    record.mount_point = cut("/mnt/" + name, kMountPointMax);
    record.label = cut(volume_label(name), kLabelMax);
    if (record.label.empty()) {
      // Example: a USB record with letter U and 2048 MiB gets "U Drive (2 GB)", cut to kLabelMax.
      record.label = fallback_label(record.drive_letter, on_sata, !sd_disk.empty() && disk == sd_disk, size_mib);
    }
    // Two trailing digits when the name has them (sda12 gives "12"), else the last character (sda1
    // gives "1", sda gives "a").
    record.suffix = name.size() >= 2 && is_digit(name[name.size() - 2]) ? name.substr(name.size() - 2)
                                                                        : name.substr(name.size() - 1);
    fill_mount_state(record);
  }

  // Runs after every completed scan, whatever records it produced.
  storage_lights_off_when_unmounted();
  return records;
}

std::string format_capacity(std::uint64_t mib) {
  char text[64];
  // Below 1024 MiB the size is shown in MB: 512 gives "512 MB".
  if (mib < kMiB) {
    std::snprintf(text, sizeof text, "%llu MB", static_cast<unsigned long long>(mib));
    return text;
  }
  unsigned long long whole = mib / kMiB;
  // Hundredths are truncated: 1536 gives 1 and 512*100/1024 = 50, so "1.50 GB". 1030 gives
  // 6*100/1024 = 0, so "1 GB".
  unsigned long long hundredths = (mib % kMiB) * 100 / kMiB;
  if (hundredths != 0) {
    std::snprintf(text, sizeof text, "%llu.%02llu GB", whole, hundredths);
  } else {
    std::snprintf(text, sizeof text, "%llu GB", whole);
  }
  return text;
}

}  // namespace orvik::storage
