// Static routes for the app, in the records the Static Routes page keeps:
// "name private active destination mask gateway metric prefix-length".
#include <arpa/inet.h>

#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/text/addresses.h"
#include "core/text/escape.h"
#include "core/text/validate.h"
#include "soap/soap_device_config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "DeviceConfig";
constexpr std::string_view kList = "static_router";
constexpr std::size_t kRouteElementsMax = 4095;
constexpr long long kMetricMin = 2;
constexpr long long kMetricMax = 15;
constexpr int kIndexDigitsMax = 2;

// The prefix length of a dotted mask; 0 when it is not four numbers.
int prefix_length(std::string_view mask) {
  in_addr parsed{};
  const std::string text(mask);
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return 0;
  return std::popcount(ntohl(parsed.s_addr));
}

}  // namespace

void get_static_route_tbl(SoapCall& call) {
  std::string routes;
  // Rows are read from 1 until the first empty one.
  for (int n = 1;; ++n) {
    const std::string record = apply::list_row(kList, n);
    if (record.empty()) break;
    // Fields are escaped before splitting, so the reply holds the escaped text.
    const std::string escaped = core::escape_html_text(record);
    const std::vector<std::string_view> f = apply::split_record(escaped);
    // Records with fewer than seven fields are left out, and the prefix-length field is never
    // sent.
    if (f.size() < 7) continue;
    // destination:mask:gateway:metric:active:private:name
    std::string element = "<NewStaticRouteTbl>";
    for (std::string_view part : {f[3], f[4], f[5], f[6], f[2], f[1]}) element.append(part).append(":");
    element.append(f[0]).append("</NewStaticRouteTbl>\r\n");
    // An element that would pass kRouteElementsMax is skipped, but later shorter ones may still be
    // added.
    if (routes.size() + element.size() > kRouteElementsMax) continue;
    routes += element;
  }
  std::string body = "<m:GetStaticRouteTblResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">";
  body.append(routes).append("</m:GetStaticRouteTblResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  soap_respond(call.out, body);
}

void add_static_route(SoapCall& call) {
  constexpr std::string_view kAction = "AddStaticRoute";
  const SoapItems& items = *call.items;
  // Any NewStaticRouteAdd other than "1", a missing one included, answers OK and adds nothing.
  if (soap_item("NewStaticRouteAdd", items) != "1") return soap_respond_code(call.out, kService, kAction, kCodeOk);
  const std::optional<std::string_view> name = soap_item("NewRouteName", items);
  // The name rule of the Static Routes page: a record word of 1-30
  // printable characters without blanks.
  if (!core::is_printable_ascii(name) || !apply::is_record_word(name, apply::kRowNameMax))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  const int length = apply::list_length(kList);
  for (int n = 1; n <= length; ++n) {
    // Names must be unique: each row's first word, in escaped form, is compared with the new name.
    const std::string escaped = core::escape_html_text(apply::list_row(kList, n));
    if (escaped.substr(0, escaped.find(' ')) == *name)
      return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  }
  const std::optional<std::string_view> is_private = soap_item("NewRoutePrivate", items);
  const std::optional<std::string_view> active = soap_item("NewRouteActive", items);
  const std::optional<std::string_view> destination = soap_item("NewRouteDestinationIP", items);
  const std::optional<std::string_view> mask = soap_item("NewRouteIPSubnetMask", items);
  const std::optional<std::string_view> gateway = soap_item("NewRouteGatewayIP", items);
  const std::optional<std::string_view> metric = soap_item("NewRouteMetric", items);
  // The two flags must be boolean texts, the addresses must be IPv4, the mask must be a netmask,
  // and the metric must be 2 to 15.
  if (!core::is_bool_text(is_private) || !core::is_bool_text(active) || !core::is_ipv4_address(destination) ||
      !core::is_ipv4_address(gateway) || !core::is_netmask(mask) ||
      !core::is_integer_in_range(metric, kMetricMin, kMetricMax))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  const std::string prefix = std::to_string(prefix_length(*mask));
  // Reparsing normalizes the metric, so "07" is stored as "7".
  const std::string metric_text = std::to_string(std::stoi(std::string(*metric)));
  const std::optional<std::string> record =
      apply::make_record({*name, *is_private, *active, *destination, *mask, *gateway, metric_text, prefix});
  // A record that make_record refuses, or an append that fails, answers invalid.
  if (!record || apply::list_append(kList, *record) < 0)
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  soap_respond_code(call.out, kService, kAction, kCodeOk);
}

void del_static_route(SoapCall& call) {
  constexpr std::string_view kAction = "DelStaticRoute";
  const SoapItems& items = *call.items;
  // The add flag must be "0" here; any other value answers OK and deletes nothing.
  if (soap_item("NewStaticRouteAdd", items) != "0") return soap_respond_code(call.out, kService, kAction, kCodeOk);
  // The index counts from 0: digits only, and the route must exist.
  const std::optional<std::string_view> index = soap_item("NewStaticRouteIndex", items);
  // One or two digits are accepted, so indexes run from 0 to 99; bad input answers kCodeNotDone.
  if (!index || index->empty() || index->size() > kIndexDigitsMax || core::is_all_digits(*index) != core::kAllDigits)
    return soap_respond_code(call.out, kService, kAction, kCodeNotDone);
  // Rows count from 1, so index 0 is row 1 and index 99 is row 100.
  const int row = std::stoi(std::string(*index)) + 1;
  // Without that row the answer is kCodeNotDone; otherwise exactly one row is removed.
  if (!apply::rows_in_list(kList, row)) return soap_respond_code(call.out, kService, kAction, kCodeNotDone);
  apply::list_remove(kList, row, 1);
  soap_respond_code(call.out, kService, kAction, kCodeOk);
}

}  // namespace orvik::soap
