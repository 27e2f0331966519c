// The listed partitions (present and not blocked) for the share pages: the
// drive choices, the partitions grouped by disk, and the mount points the
// folder pickers start from.
#include <string>
#include <string_view>
#include <vector>

#include "core/text/escape.h"
#include "storage/device_approval.h"
#include "storage/partition_scan.h"
#include "storage/storage_page_functions.h"
#include "storage/storage_page_text.h"
#include "template/page_text.h"

namespace orvik::storage {
namespace {

using core::escape_html_text;
using template_::write_text;

// "var sda_U<k>=\"<mount point>*<letter>[*<type>]\";" per partition, then
// the count.
void write_mount_points(std::FILE* out, bool with_fs_type) {
  // k counts only the listed partitions, so sda_U0.. are dense and sda_num equals the number
  // written.
  std::size_t k = 0;
  for (const PartitionInfo& p : listed_partitions()) {
    // Example: /mnt/sda1 with letter U gives "/mnt/sda1*U", and "/mnt/sda1*U*<type>" when
    // with_fs_type is set.
    std::string line = "var sda_U" + std::to_string(k++) + "=\"" + p.mount_point + '*' + p.drive_letter;
    if (with_fs_type) line += '*' + p.fs_type;
    write_text(out, line + "\";\n");
  }
  write_text(out, "var sda_num=" + std::to_string(k) + ";\n");
}

}  // namespace

void show_usbDevice(std::FILE* out, TemplateArgs) {
  for (const PartitionInfo& p : listed_partitions()) {
    // The option value is the bare letter, and only the label is escaped.
    const std::string letter(1, p.drive_letter);
    write_text(out, "<option value=\"" + letter + "\" class=\"bgcol\">" + letter + ":(" +
                        escape_html_text(p.label) + ")</option>\n");
  }
}

void show_devices(std::FILE* out, TemplateArgs) {
  const std::vector<PartitionInfo> listed = listed_partitions();
  std::size_t disks = 0;
  std::string_view previous_disk;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const PartitionInfo& p = listed[k];
    const std::string_view disk = disk_of(p);
    // A partition whose disk equals the previous one's is marked 1 and adds nothing to device_num.
    // Grouping is therefore right only when a disk's partitions are adjacent in the list.
    const bool further = k > 0 && disk == previous_disk;
    if (!further) ++disks;
    previous_disk = disk;
    const std::string number = std::to_string(k);
    const std::string label = escape_html_text(p.label);
    write_text(out, "var dev" + number + "=\"" + p.name + '*' + (further ? '1' : '0') + '*' +
                        vendor_model_html(p.vendor_model) + '*' + p.drive_letter + '*' + label + "\";\n");
    write_text(out, "var dev_vol" + number + "=\"" + label + "\";\n");
  }
  // disk_num counts partitions and device_num counts disks: if sda1 and sda2 share a disk and sdb1
  // is on another, the values are 3 and 2.
  write_text(out, "var disk_num=" + std::to_string(listed.size()) + ";\n");
  write_text(out, "var device_num=" + std::to_string(disks) + ";\n");
}

void change_folder_path(std::FILE* out, TemplateArgs) { write_mount_points(out, false); }

void change_folder_path_fstype(std::FILE* out, TemplateArgs) { write_mount_points(out, true); }

}  // namespace orvik::storage
