// Policies of the second PPPoE session: "policy user-defined first-address
// last-address first-port last-port protocol".
#include <array>
#include <string>

#include "apply/action_flags.h"
#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/config.h"
#include "core/text/addresses.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kList = "mulpppoe_setting";
// checked_record reads the values by this position: 0 the kind, 1 the user-defined text, 2 and 3
// the address range, 4 and 5 the ports, 6 the protocol.
constexpr std::array<std::string_view, 7> kFields{
    "hidden_pppoe2_policy", "hidden_userdefined", "hidden_ip_start", "hidden_ip_end",
    "hidden_portstart",     "hidden_portend",     "hidden_protocol_value"};
// A policy of kind 0 needs the DNS forwarder told (action 37).
constexpr int kDnsReloadAction = 37;
// The user-defined field of a kind-0 policy holds a domain name.
constexpr std::size_t kDomainNameMax = 253;
constexpr std::size_t kProtocolWordMax = 7;

// The addresses are compared as parsed values, so an end below the start is refused. The per-field
// limit passed to make_record is the domain limit, but the whole record is still bounded by the
// row limit.
std::optional<std::string> checked_record(const std::array<std::string_view, 7>& v) {
  auto first = core::parse_ipv4(v[2]);
  auto last = core::parse_ipv4(v[3]);
  if (!is_record_word(v[0]) || !is_record_word(v[1], kDomainNameMax) ||
      !core::is_ipv4_address(v[2]) || !core::is_ipv4_address(v[3]) || !first || !last ||
      *first > *last || !port_range(v[4], v[5]) || !is_record_word(v[6], kProtocolWordMax))
    return std::nullopt;
  return make_record({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}, kDomainNameMax);
}

// Missing fields return without storing anything. A row of 0 appends, and any other row number
// overwrites that row.
void store_policy(FieldList fields, int row) {
  auto values = required_fields(fields, kFields);
  if (!values) return;
  auto record = checked_record(*values);
  if (!record) {
    refuse_submission();
    return;
  }
  if (row == 0)
    list_append(kList, *record);
  else
    list_set(kList, row, *record);
  // Only the first character of the kind is tested.
  if ((*values)[0].starts_with('0')) apply_state().raise(kDnsReloadAction);
}

}  // namespace

void mulpppoe_add(FieldList fields, int) { store_policy(fields, 0); }

// The policy number is stored as sent, and nothing is stored when the field is absent.
void mulpppoe_addnum(FieldList fields, int) {
  if (auto policy = form_value("pppoe2_policy", fields)) core::config_set("mul_addnum", *policy);
}

void mulpppoe_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "mul_editnum", kList);
}

// Nothing is stored unless edit_row yields the index kept by mulpppoe_editnum.
void mulpppoe_edit(FieldList fields, int) {
  if (auto k = edit_row("mul_editnum", kList)) store_policy(fields, *k);
}

void mulpppoe_del(FieldList fields, int) {
  list_delete(kList, form_value("select_del", fields));
}

}  // namespace orvik::apply
