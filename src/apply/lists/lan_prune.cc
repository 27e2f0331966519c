#include "apply/lists/lan_prune.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apply/lists/list_records.h"
#include "apply/lists/record_fields.h"
#include "core/config.h"
#include "core/text/addresses.h"
#include "platform/console.h"

namespace orvik::apply {
namespace {

// The trusted address is judged against the LAN's /24 whatever its mask.
constexpr std::uint32_t kTrustedMask = 0xffffff00U;

// Positions of the address fields in their records.
constexpr std::size_t kBlockAddressType = 5;
constexpr std::size_t kBlockAddresses = 6;
constexpr std::size_t kForwardingAddress = 6;
constexpr std::size_t kTriggeringAddress = 2;
constexpr std::size_t kReservationAddress = 0;

struct Lan {
  std::uint32_t address;
  std::uint32_t mask;

  // An address that stays: on the LAN under `mask`, and not the router's own.
  bool keeps(std::string_view text, std::uint32_t judge_mask) const {
    auto a = core::parse_ipv4(text);
    return a && *a != address && (*a & judge_mask) == (address & judge_mask);
  }
  bool keeps(std::string_view text) const { return keeps(text, mask); }
};

std::string_view field(const std::vector<std::string_view>& fields, std::size_t at) {
  return at < fields.size() ? fields[at] : std::string_view();
}

void log_value(std::string_view label, std::string_view value) {
  platform::console(std::string(label) + std::string(value));
}

void log_length(std::string_view label, std::size_t length) {
  platform::console(std::string(label) + std::to_string(length));
}

// Walks a list, deleting the rows `keep` refuses; after a deletion the same
// row number holds the next row and is judged in turn.
template <typename Keep>
void prune_list(std::string_view list, Keep keep) {
  int row = 1;
  while (true) {
    const std::string record = list_row(list, row);
    if (record.empty()) break;
    if (keep(record))
      ++row;
    else
      list_remove(list, row, 1);
  }
}

void prune_blocked_services(const Lan& lan) {
  prune_list("block_services", [&](const std::string& record) {
    log_value("block_list : ", record);
    log_length("length of block_list : ", record.size());
    const auto fields = split_record(record);
    const std::string_view type = field(fields, kBlockAddressType);
    std::vector<std::string_view> addresses;
    if (type == "0") {
      addresses.push_back(field(fields, kBlockAddresses));
    } else if (type == "1") {
      // Both ends of a range must stay on the LAN.
      addresses = split_at(field(fields, kBlockAddresses), '-');
      if (addresses.size() != 2) return false;
    } else {
      platform::console("End check block server !");
      return true;
    }
    for (std::string_view address : addresses) {
      log_value("ipaddr : ", address);
      if (!lan.keeps(address)) return false;
    }
    return true;
  });
}

void prune_forwarding(const Lan& lan) {
  // A companion row carries its user row's address, so it goes with it.
  prune_list("forwarding", [&](const std::string& record) {
    log_length("length of forward_list : ", record.size());
    return lan.keeps(field(split_record(record), kForwardingAddress));
  });
}

void prune_triggering(const Lan& lan) {
  prune_list("triggering", [&](const std::string& record) {
    log_length("length of triggering_list : ", record.size());
    const std::string_view source = field(split_record(record), kTriggeringAddress);
    return source.starts_with("any") || lan.keeps(source);
  });
}

void prune_reservations(const Lan& lan) {
  prune_list("reservation", [&](const std::string& record) {
    return lan.keeps(field(split_record(record), kReservationAddress));
  });
}

}  // namespace

void prune_lists_for_lan() {
  const std::string lan_ip(core::config_get("lan_ipaddr"));
  const std::string lan_mask(core::config_get("lan_netmask"));
  log_value("lan_ip : ", lan_ip);
  log_value("lan_mask : ", lan_mask);
  auto address = core::parse_ipv4(lan_ip);
  auto mask = core::parse_ipv4(lan_mask);
  // Without a LAN to judge by, everything would look foreign: keep it all.
  if (!address || !mask) return;
  const Lan lan{*address, *mask};

  const std::string trusted(core::config_get("block_trustedip"));
  log_value("block sites trusted IP: ", trusted);
  if (!lan.keeps(trusted, kTrustedMask)) {
    core::config_set("block_endis_Trusted_IP", "0");
    core::config_unset("block_trustedip");
  }

  const std::string dmz(core::config_get("dmz_ipaddr"));
  log_value("wan dmz IP address: ", dmz);
  if (!lan.keeps(dmz)) {
    core::config_set("wan_endis_dmz", "0");
    core::config_unset("dmz_ipaddr");
  }

  prune_blocked_services(lan);
  prune_forwarding(lan);
  prune_triggering(lan);
  prune_reservations(lan);
}

}  // namespace orvik::apply
