// Static routes: "name private active destination mask gateway metric
// count". A route that fails a check is answered 400 Bad Request.
#include <array>
#include <string>

#include "apply/lists/form_support.h"
#include "apply/lists/list_forms.h"
#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/request_context.h"
#include "core/text/addresses.h"
#include "core/text/validate.h"

namespace orvik::apply {
namespace {

// Rows are written in the order of kFields.
constexpr std::string_view kList = "static_router";
constexpr std::array<std::string_view, 8> kFields{
    "route_name", "route_pr", "route_ac", "route_dest", "SRouteSubnetMask", "SRouteGatewayAddr",
    "route_metric", "count"};
// The metric must lie in 2..15 and the count in 0..32.
constexpr long long kMetricMin = 2;
constexpr long long kMetricMax = 15;
constexpr long long kCountMax = 32;
constexpr long long kIntMax = 2147483647;

// Every field is required; the status is 400 unless the route passes.
std::optional<std::string> checked_record(FieldList fields) {
  // The status starts at 200 on every check and becomes 400 through refuse_submission, so add and
  // edit both report the outcome of this check.
  core::request().status_override = 200;
  std::array<core::MaybeText, 8> v;
  // An absent field stays nullopt and fails its check, so a missing field is answered 400 instead
  // of being ignored.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = form_value(kFields[i], fields);
  // The name must be a single record word of at most 30 characters. The mask must be both an
  // address and a netmask.
  const bool valid =
      core::is_short_text(v[0]) && is_record_word(v[0], kRowNameMax) &&
      core::is_zero_or_one(v[1]) && core::is_zero_or_one(v[2]) && core::is_ipv4_address(v[3]) &&
      core::is_ipv4_address(v[4]) && core::is_netmask(v[4]) && core::is_ipv4_address(v[5]) &&
      core::is_number_in_range(v[6], kMetricMin, kMetricMax) &&
      core::is_number_in_range(v[7], 0, kCountMax) && core::is_number_in_range(v[7], 0, kIntMax);
  // The values are dereferenced only after every check has passed.
  auto record = valid ? make_record({*v[0], *v[1], *v[2], *v[3], *v[4], *v[5], *v[6], *v[7]})
                      : std::nullopt;
  if (!record) refuse_submission();
  return record;
}

}  // namespace

void st_router_add(FieldList fields, int) {
  if (auto record = checked_record(fields)) list_append(kList, *record);
}

void st_router_del(FieldList fields, int) { list_delete(kList, form_value("select_del", fields)); }

void st_router_editnum(FieldList fields, int) {
  store_edit_index(fields, "select_edit", "router_eidtnum", kList);
}

// The route is checked before the edit index is looked up, so a bad route is answered 400 even
// when no row is being edited.
void st_router_edit(FieldList fields, int) {
  auto record = checked_record(fields);
  if (!record) return;
  if (auto k = edit_row("router_eidtnum", kList)) list_set(kList, *k, *record);
}

}  // namespace orvik::apply
