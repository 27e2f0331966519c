// Blocked services: "type protocol start end user-defined address-type
// addresses", and the switches of service and site blocking.
#include <array>
#include <string>

#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/text/addresses.h"

namespace orvik::apply {
namespace {

// The field order matches the record order, except iptype, which checked_record turns into the
// address-type digit.
constexpr std::string_view kList = "block_services";
constexpr std::array<std::string_view, 7> kFields{
    "service_type", "hidden_protocol", "hidden_portstart", "hidden_portend",
    "hidden_userdefined", "iptype", "iplist"};
constexpr std::size_t kProtocolWordMax = 7;

// Each pair maps a form field to the configuration key apply_field_map stores it under; "Text"
// becomes block_KeyWord_DomainList.
constexpr FieldMapping kSitesMap[] = {
    {"Trusted_IP_Enable", "block_endis_Trusted_IP"},
    {"Text", "block_KeyWord_DomainList"},
    {"cfTrusted_IPAddress", "block_trustedip"},
};

// "start-end", both addresses, start not above end.
bool is_address_range(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  auto start = core::parse_ipv4(text.substr(0, dash));
  auto end = core::parse_ipv4(text.substr(dash + 1));
  return start && end && core::is_ipv4_address(text.substr(0, dash)) &&
         core::is_ipv4_address(text.substr(dash + 1)) && *start <= *end;
}

// Address type "0" one address, "1" a range, "2" every address (the
// address field is not used and may be empty).
std::optional<std::string> checked_record(const std::array<std::string_view, 7>& v) {
  // Any iptype other than "single" and "range_addr" gives address type "2".
  if (!is_record_word(v[0], kRowNameMax) || !is_record_word(v[1], kProtocolWordMax) ||
      !port_range(v[2], v[3]) || !is_record_word(v[4], kRowNameMax))
    return std::nullopt;
  const std::string_view addresses = v[6];
  if (v[5] == "single") {
    if (!core::is_ipv4_address(addresses)) return std::nullopt;
    return make_record({v[0], v[1], v[2], v[3], v[4], "0", addresses});
  }
  if (v[5] == "range_addr") {
    if (!is_address_range(addresses)) return std::nullopt;
    return make_record({v[0], v[1], v[2], v[3], v[4], "1", addresses});
  }
  // With no addresses the row ends in a blank, "HTTP TCP 80 80 0 2 ". That byte is added after
  // make_record, so the length limit is checked here.
  if (addresses.empty()) {
    auto record = make_record({v[0], v[1], v[2], v[3], v[4], "2"});
    if (!record || record->size() + 1 > kRecordMax) return std::nullopt;
    return *record + ' ';
  }
  // A non-empty list with type 2 is stored as given if make_record accepts it; the test shows
  // "a+b" refused.
  return make_record({v[0], v[1], v[2], v[3], v[4], "2", addresses});
}

// Any other keyword, or none, gives "0".
std::string_view blocking_mode(std::optional<std::string_view> keyword) {
  if (keyword == "perschedule") return "1";
  if (keyword == "always") return "2";
  return "0";
}

// No session field stores nothing; "session1" gives "0" and any other value "1".
void store_session(FieldList fields, std::string_view key) {
  if (auto session = form_value("session", fields))
    store_setting(key, *session == "session1" ? "0" : "1");
}

}  // namespace

void block_services_add(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto record = checked_record(*values);
  // Unlike the access list, a bad add is answered 400.
  if (!record) {
    refuse_submission();
    return;
  }
  list_append(kList, *record);
}

void block_services_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "blockserv_editnum", kList);
}

void block_services_edit(FieldList fields, int) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto k = edit_row("blockserv_editnum", kList);
  if (!k) return;
  auto record = checked_record(*values);
  if (!record) {
    refuse_submission();
    return;
  }
  list_set(kList, *k, *record);
}

void block_services_del(FieldList fields, int) {
  // Row checks are left to list_delete; the test shows a row past the end answered 400.
  list_delete(kList, form_value("select_del", fields));
}

// The service and site forms share the mode and session mapping but write their own keys.
void block_services_apply(FieldList fields, int) {
  store_setting("blockserv_ctrl", blocking_mode(form_value("skeyword", fields)));
  store_session(fields, "enable_multipppoe_serv");
}

void block_sites(FieldList fields, int) {
  store_setting("block_skeyword", blocking_mode(form_value("skeyword", fields)));
  store_session(fields, "enable_multipppoe");
  apply_field_map(kSitesMap, fields);
}

}  // namespace orvik::apply
