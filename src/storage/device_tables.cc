// The two tables of the approved-devices page: the attached disks that may
// be approved (one row per disk) and the approved device records.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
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

// A partition, or a disk whose only record is its own (one without
// partitions).
bool qualifies(const PartitionInfo& p, const std::vector<PartitionInfo>& all) {
  // Paths longer than kDiskPathLength count as partitions and qualify; a shorter path qualifies
  // only when no other entry has the same disk_of value.
  if (p.device_path.size() > kDiskPathLength) return true;
  for (const PartitionInfo& other : all)
    if (&other != &p && disk_of(other) == disk_of(p)) return false;
  return true;
}

void write_cell(std::FILE* out, std::string_view html) {
  write_text(out, "\t<TD nowrap align=center>");
  write_text(out, html);
  write_text(out, "</TD>\n");
}

struct ApprovedDevice {
  std::string_view label;
  std::string_view vendor_model;
  std::string_view capacity;
  std::string_view serial;
};

// "label*vendor-model*capacity*serial", split at its last three '*' (a
// label may hold '*' itself); nullopt with fewer.
std::optional<ApprovedDevice> split_approved(std::string_view record) {
  // Fields are taken from the back, so a label holding '*' stays whole: "a*b*V*1 GB*S" gives the
  // label "a*b".
  std::string_view back[3];  // serial, capacity, vendor-model
  for (std::string_view& field : back) {
    const std::size_t star = record.rfind('*');
    if (star == std::string_view::npos) return std::nullopt;
    field = record.substr(star + 1);
    record = record.substr(0, star);
  }
  // back holds the fields in reverse order, so they are handed over reversed.
  return ApprovedDevice{record, back[2], back[1], back[0]};
}

}  // namespace

// Writes one row per disk. After qualifies, an entry is skipped when the entry just before it in
// the scan has the same disk, so a disk's partitions merge only when they are adjacent. The
// radio's value is the serial that usb_approved_add searches for.
void show_available_devices(std::FILE* out, TemplateArgs) {
  const std::vector<PartitionInfo> all = scan_partitions();
  std::size_t rows = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const PartitionInfo& p = all[i];
    if (!qualifies(p, all)) continue;
    if (i > 0 && disk_of(all[i - 1]) == disk_of(p)) continue;  // a further partition of the same disk
    // The id uses the scan index rather than the row count, so ids may skip numbers; only ava_num
    // counts the rows written.
    const std::string number = std::to_string(i + 1);
    write_text(out, row_opening(++rows));
    write_text(out, "\t<TD nowrap align=center><input type=radio name=ava_devname id='ava_devname" + number +
                        "' value='" + escape_html_text(p.serial) + "'><label for='ava_devname" + number +
                        "'></label></TD>\n");
    write_cell(out, escape_html_text(p.label));
    write_cell(out, vendor_model_html(p.vendor_model));
    write_cell(out, format_capacity(p.disk_size_mib));
    write_text(out, "</TR>\n");
  }
  write_text(out, " <script> var ava_num=" + std::to_string(rows) + ";</script>");
}

void show_approved_devices(std::FILE* out, TemplateArgs) {
  std::size_t rows = 0;
  // Records are walked until the first empty one. A malformed record is skipped but keeps its
  // number, so each radio's value stays its record's own index for usb_approved_del.
  for (int n = 1;; ++n) {
    const std::string record(core::config_get(std::string(kApprovedDeviceList) + std::to_string(n)));
    if (record.empty()) break;
    const std::optional<ApprovedDevice> device = split_approved(record);
    if (!device) continue;
    const std::string number = std::to_string(n);
    write_text(out, row_opening(++rows));
    write_text(out, "\t<TD nowrap align=center><input type=radio name=app_devname id='app_devname" + number +
                        "' value='" + number + "'><label for ='app_devname" + number + "'></label></TD>\n");
    write_cell(out, escape_html_text(device->label));
    write_cell(out, vendor_model_html(device->vendor_model));
    write_cell(out, escape_html_text(device->capacity));
    write_text(out, "</TR>\n");
  }
  // app_num is the number of rows written, which excludes skipped malformed records.
  write_text(out, " <script> var app_num=" + std::to_string(rows) + ";</script>");
}

}  // namespace orvik::storage
