// The shared folders of the listed partitions as page script variables, one
// line of eleven '*'-separated fields per folder: folder path, mount point,
// size, free space, display name, read text, write text, file-system type,
// drive letter, share name, vendor-model. A partition not shared at its root
// gets one more line for its root, named "Not Shared".
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/text/escape.h"
#include "storage/device_approval.h"
#include "storage/partition_scan.h"
#include "storage/share_records.h"
#include "storage/storage_page_functions.h"
#include "storage/storage_page_text.h"
#include "template/page_text.h"
#include "template/strings/language.h"

namespace orvik::storage {
namespace {

using core::escape_html_text;
using template_::lookup_text;
using template_::write_text;

// Folder lines of one page, and display names remembered to tell equal
// share names on different partitions apart.
constexpr std::size_t kFolderLinesMax = 1024;

struct Counters {
  std::size_t partitions = 0;  // D
  std::size_t folders = 0;     // F
  std::size_t not_shared = 0;  // N
  std::vector<std::string> names;
};

struct PartitionTexts {
  const PartitionInfo& partition;
  std::string size;
  std::string free;
  std::string vendor_model;  // as written: converted and escaped
};

bool belongs_to(const ShareRecord& r, const PartitionInfo& p) {
  return r.serial == p.serial && r.suffix == p.suffix && r.label == p.label && r.vendor_model == p.vendor_model;
}

std::string_view access_text(std::string_view access) {
  return lookup_text(access.starts_with('1') ? "usb_access_admin" : "usb_access_no_pass");
}

// Each remembered name equal to the name so far appends the drive letter
// once more: media, media(T), media(T)(T) ...
std::string display_name(std::string name, const std::vector<std::string>& remembered, char letter) {
  for (const std::string& earlier : remembered)
    if (earlier == name) name = name + '(' + letter + ')';
  return name;
}

void write_folder_tail(std::FILE* out, std::size_t folder, const PartitionInfo& p, std::string_view cloud_access) {
  const std::string number = std::to_string(folder);
  write_text(out, "var usb_sharefolder_volname" + number + "=\"" + escape_html_text(p.label) + "\"; \n");
  write_text(out, "var stowcloud_access" + number + "=\"" + escape_html_text(cloud_access) + "\";\n");
}

// The share lines of one partition; returns how many were written and
// whether one of them shares the partition's root.
std::size_t write_shares(std::FILE* out, const PartitionTexts& t, Counters& c, bool& root_shared) {
  const PartitionInfo& p = t.partition;
  std::size_t written = 0;
  for (int i = 0; i < kShareMax; ++i) {
    if (core::config_get(share_key(i)).empty()) break;
    const std::optional<ShareRecord> r = read_share(i);
    if (!r || !belongs_to(*r, p)) continue;
    if (r->folder == "/") root_shared = true;
    const std::string shown = display_name(r->name, c.names, p.drive_letter);
    if (c.folders >= kFolderLinesMax) continue;
    c.names.push_back(shown);
    ++written;
    write_text(out, "var usb_sharefolder" + std::to_string(c.folders) + "=\"" + escape_html_text(r->folder) + '*' +
                        p.mount_point + '*');
    write_text(out, t.size + '*' + t.free + '*' + escape_html_text(shown) + '*' +
                        std::string(access_text(r->read_access)) + '*' +
                        std::string(access_text(r->write_access)) + '*');
    write_text(out, p.fs_type + '*' + p.drive_letter + '*');
    write_text(out, escape_html_text(r->name) + '*');
    write_text(out, t.vendor_model + "\";\n");
    write_folder_tail(out, c.folders, p, core::config_get(cloud_access_key(i)));
    ++c.folders;
  }
  return written;
}

int share_record_count() {
  int count = 0;
  while (count < kShareMax && !core::config_get(share_key(count)).empty()) ++count;
  return count;
}

}  // namespace

void show_usb_fileder_items(std::FILE* out, TemplateArgs) {
  Counters c;
  for (const PartitionInfo& p : listed_partitions()) {
    const PartitionTexts t{p, format_capacity(p.size_mib), format_capacity(p.free_mib),
                           vendor_model_html(p.vendor_model)};
    bool root_shared = false;
    std::size_t in_partition = write_shares(out, t, c, root_shared);
    if (!root_shared) {
      ++in_partition;
      ++c.not_shared;
      write_text(out, "var usb_sharefolder" + std::to_string(c.folders) + "=\"/*" + p.mount_point + '*' + t.size +
                          '*' + t.free + '*' + std::string(lookup_text("usb_not_share")) + "*admin*admin*" +
                          p.fs_type + '*' + p.drive_letter + "*Not Shared*" + t.vendor_model + "\";\n");
      write_folder_tail(out, c.folders, p, core::config_get(cloud_access_key(share_record_count())));
      ++c.folders;
    }
    write_text(out, "var fd_num_in_disk" + std::to_string(c.partitions) + '=' + std::to_string(in_partition) +
                        "; \n");
    ++c.partitions;
  }
  write_text(out, "var list_disk_num=" + std::to_string(c.partitions) + ";\n");
  write_text(out, "var folder_number=" + std::to_string(c.folders) + ";\n");
  write_text(out, "var not_shared_number=" + std::to_string(c.not_shared) + ";\n");
}

}  // namespace orvik::storage
