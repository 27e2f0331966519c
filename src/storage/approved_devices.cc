// The approved-device list: "USB_approved_device<n>" from 1, dense, each
// "label*vendor-model*capacity*serial". A device is added by its serial
// number; adding one already listed rewrites its record.
#include <string>
#include <string_view>

#include "apply/action_flags.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_records.h"
#include "core/config.h"
#include "storage/device_approval.h"
#include "storage/form_refusal.h"
#include "storage/partition_scan.h"
#include "storage/storage_forms.h"

namespace orvik::storage {
namespace {

// The record text after its first field.
std::string_view after_label(std::string_view record) {
  // Everything after the first '*', the part that identifies the device; a record without '*'
  // yields empty text and so matches no identity.
  const std::size_t star = record.find('*');
  return star == std::string_view::npos ? std::string_view{} : record.substr(star + 1);
}

}  // namespace

// The first scanned partition whose serial contains the submitted text is used, so part of a
// serial is enough. Its record either replaces the listed record with the same vendor-model,
// capacity and serial, or is appended.
void usb_approved_add(FieldList fields, int action) {
  const auto serial = apply::form_value("ava_devname", fields);
  if (!serial) return drop_action(action);
  // '*' separates the record's fields, so a value holding one is refused, as is an empty value.
  if (serial->empty() || serial->find('*') != std::string_view::npos) return refuse(action);
  for (const PartitionInfo& p : scan_partitions()) {
    if (p.serial.find(*serial) == std::string::npos) continue;
    const std::string identity = p.vendor_model + '*' + format_capacity(p.disk_size_mib) + '*' + p.serial;
    const std::string record = p.label + '*' + identity;
    const int length = apply::list_length(kApprovedDeviceList);
    for (int n = 1; n <= length; ++n) {
      // Only the part after the label is compared, so a device whose label changed still
      // overwrites its own row in place.
      if (after_label(apply::list_row(kApprovedDeviceList, n)) == identity) {
        apply::list_set(kApprovedDeviceList, n, record);
        return;
      }
    }
    // A failing append drops the action rather than refusing the form.
    if (apply::list_append(kApprovedDeviceList, record) < 0) drop_action(action);
    return;
  }
  // No partition's serial holds the text: the list stays as it was.
  drop_action(action);
}

// The form only validates the row: it must be a number inside the list. The removal happens later,
// when delete_approved_device gets the saved index.
void usb_approved_del(FieldList fields, int action) {
  const auto item = apply::form_value("select_approved_item", fields);
  if (!item) return drop_action(action);
  const auto row = apply::row_number(item);
  if (!row || !apply::rows_in_list(kApprovedDeviceList, *row)) return refuse(action);
  // The submitted text is stored as it came, not the parsed number, and is parsed again at
  // deletion.
  apply::apply_state().parameters.approved_delete_index = std::string(*item);
}

// The row is checked again because the list may have changed since the form; list_remove then
// closes the gap so the numbering stays dense.
void delete_approved_device(std::string_view index_text) {
  const auto row = apply::row_number(index_text);
  if (!row || !apply::rows_in_list(kApprovedDeviceList, *row)) return;
  apply::list_remove(kApprovedDeviceList, *row, 1);
}

}  // namespace orvik::storage
