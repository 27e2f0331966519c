// The wireless access list: "device-name MAC" rows, their count kept in
// wl_acl_num.
#include <array>
#include <string>

#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "apply/wireless/wps_availability.h"
#include "core/config.h"
#include "core/text/addresses.h"
#include "core/text/status_files.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

// The list holds one "device MAC" row per station; kCountKey keeps its row count.
constexpr std::string_view kList = "wlacl";
constexpr std::string_view kCountKey = "wl_acl_num";
// Read by the station removal of the runner (action 45).
constexpr std::string_view kRemovedStationFile = "/tmp/Aclmacaddr";
constexpr std::array<std::string_view, 2> kFields{"device", "adr"};
constexpr std::size_t kDeviceNameMax = 20;

// The device name must pass the SSID-class text check up to 20 characters and be a record word,
// and the address must be a MAC; on success the row is "device MAC".
std::optional<std::string> checked_record(const std::array<std::string_view, 2>& v) {
  if (!core::is_ssid_class_text(v[0], kDeviceNameMax) || !is_record_word(v[0]) ||
      !core::is_mac_address(v[1]))
    return std::nullopt;
  return make_record({v[0], v[1]});
}

}  // namespace

void wlacl_add(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto record = checked_record(*values);
  if (!record) return;
  // The value list_append returns is stored as the count; the test sees "2" after two adds. A
  // refused add returns before this with no refusal, so it still answers 200.
  core::config_set(kCountKey, std::to_string(list_append(kList, *record)));
  update_wps_availability();
}

void wlacl_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "wl_acl_editnum", kList);
}

void wlacl_edit(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto k = edit_row("wl_acl_editnum", kList);
  if (!k) return;
  auto record = checked_record(*values);
  // Unlike add, a bad edit is refused with 400, but only after a valid stored edit row was found.
  if (!record) {
    refuse_submission();
    return;
  }
  list_set(kList, *k, *record);
}

void wlacl_del(FieldList fields, int) {
  auto text = form_value("select_del", fields);
  auto k = row_number(text);
  if (!k || !rows_in_list(kList, *k)) return;
  // The row's text is read before deleting, since afterwards that row number names another row or
  // none.
  const std::string removed = list_row(kList, *k);
  // list_delete gets the raw field text; a negative result leaves the count unchanged.
  const int count = list_delete(kList, text);
  if (count >= 0) core::config_set(kCountKey, std::to_string(count));
  update_wps_availability();
  // The deleted "device MAC" row goes to the file that the runner's station removal reads.
  core::write_text_file(removed, kRemovedStationFile);
}

}  // namespace orvik::apply
