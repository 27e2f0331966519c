// The port mappings the app reads, adds and removes, in the list the UPnP
// service shares.
#include <arpa/inet.h>
#include <strings.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/text/addresses.h"
#include "core/text/validate.h"
#include "soap/port_mapping_list.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_wan_services.h"

namespace orvik::soap {
namespace {

// Every reply here, success or error, is named for this service.
constexpr std::string_view kService = "WANIPConnection";

// Lengths are compared first, so "tcp" matches "TCP" but "TCPX" does not.
bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The length limit runs before the range test: "00080" passes as 80, while "000080" is refused
// though its value is the same.
bool is_port(std::optional<std::string_view> text) {
  return text && core::is_all_digits(*text) == core::kAllDigits && text->size() <= 5 &&
         core::is_integer_in_range(*text, 1, 65535);
}

// A description may not cut its line: no ';', no line break, no end marker.
bool is_description(std::optional<std::string_view> text) {
  if (!text || text->size() > kMappingDescriptionMax) return false;
  // Bytes below 0x20 include tab, CR and LF; 0x7f is DEL.
  for (char c : *text)
    if (c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  // The marker is refused anywhere inside the text.
  return text->find("@#$&*!") == std::string_view::npos;
}

}  // namespace

void get_port_mapping_info(SoapCall& call) {
  // A list that cannot be loaded is answered as an empty one.
  const std::vector<PortMapping> list = load_port_mappings().value_or(std::vector<PortMapping>{});
  std::string text;
  std::size_t count = 0;
  for (const PortMapping& m : list) {
    // At most kPortMappingsMax entries are listed, even if the stored list holds more.
    if (count == kPortMappingsMax) break;
    text += xml_escape(m.protocol) + ";" + xml_escape(m.internal_port) + ";" + xml_escape(m.external_port) + ";" +
            xml_escape(m.client) + ";" + xml_escape(m.description) + "@";
    ++count;
  }
  // The count is of the entries written, not of the stored list.
  soap_respond(call.out, SoapReply(kService, "GetPortMappingInfo")
                             .line("NewPortMappingNumberOfEntries", static_cast<long long>(count))
                             .line("NewPortMappingInfo", text)
                             .finish(kCodeOk));
}

void get_internet_port_info(SoapCall& call) {
  // A fixed answer: one internet port, of type Ethernet, whatever the device state.
  soap_respond(call.out,
               "<m:GetInternetPortInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">\r\n"
               "<NewInternetPortInfo>1@1;Ethernet</NewInternetPortInfo>\r\n</m:GetInternetPortInfoResponse>\r\n"
               "<ResponseCode>000</ResponseCode>\r\n");
}

void add_port_mapping(SoapCall& call) {
  constexpr std::string_view kAction = "AddPortMapping";
  const SoapItems& items = *call.items;
  const std::optional<std::string_view> protocol = soap_item("NewProtocol", items);
  const std::optional<std::string_view> internal_port = soap_item("NewInternalPort", items);
  const std::optional<std::string_view> external_port = soap_item("NewExternalPort", items);
  const std::optional<std::string_view> client = soap_item("NewInternalClient", items);
  const std::optional<std::string_view> description = soap_item("NewPortMappingDescription", items);
  const std::optional<std::string_view> add = soap_item("NewPortMappingAdd", items);
  // Any IPv4 address the parser accepts passes, except the all-zero and broadcast ones.
  const bool client_ok = core::is_ipv4_address(client) && *client != "0.0.0.0" && *client != "255.255.255.255";
  std::optional<std::vector<PortMapping>> list = load_port_mappings();
  // Every failed check gives the same invalid code. A full or unreadable list is refused before
  // the duplicate test, and the add flag must begin with '1'.
  if (!protocol || !(iequal(*protocol, "TCP") || iequal(*protocol, "UDP")) || !is_port(internal_port) ||
      !is_port(external_port) || !client_ok || !is_description(description) || !list || list->size() >= kPortMappingsMax ||
      !add || !add->starts_with('1'))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  // A duplicate is the same protocol, matched without case, and the same external port text.
  for (const PortMapping& m : *list)
    if (iequal(m.protocol, *protocol) && m.external_port == *external_port)
      return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  // The protocol is stored as sent, so its case is kept.
  list->push_back({true, std::string(*protocol), std::string(*internal_port), std::string(*external_port),
                   std::string(*client), std::string(*description)});
  // A list that cannot be rewritten is a change not made.
  soap_respond_code(call.out, kService, kAction, save_port_mappings(*list) ? kCodeOk : kCodeNotDone);
}

void delete_port_mapping(SoapCall& call) {
  constexpr std::string_view kAction = "DeletePortMapping";
  const std::optional<std::string_view> protocol = soap_item("NewProtocol", *call.items);
  const std::optional<std::string_view> external_port = soap_item("NewExternalPort", *call.items);
  const std::optional<std::string_view> add = soap_item("NewPortMappingAdd", *call.items);
  // The ports are not checked here. A mapping is matched by exact external port text and by
  // protocol without case, and the flag must begin with '0'.
  std::optional<std::vector<PortMapping>> list = load_port_mappings();
  if (!protocol || !external_port || !list || !add || !add->starts_with('0'))
    return soap_respond_code(call.out, kService, kAction, kCodeInvalid);
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (!iequal(it->protocol, *protocol) || it->external_port != *external_port) continue;
    // Only the first match is removed; returning right after the erase keeps the invalidated
    // iterator from being used.
    list->erase(it);
    return soap_respond_code(call.out, kService, kAction, save_port_mappings(*list) ? kCodeOk : kCodeNotDone);
  }
  // A request that matches no mapping is answered as invalid.
  soap_respond_code(call.out, kService, kAction, kCodeInvalid);
}

}  // namespace orvik::soap
