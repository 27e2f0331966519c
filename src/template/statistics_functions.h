// The traffic statistics document: packet and byte counters, link state and
// time up of the LAN, the WAN and the two radios, and the LAN ports' state.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

void show_statistic(std::FILE* out, TemplateArgs args);

// One interface's counters in /proc/net/dev text (zeros when it is not listed).
struct InterfaceCounters {
  unsigned long rx_bytes = 0;
  unsigned long rx_packets = 0;
  unsigned long tx_bytes = 0;
  unsigned long tx_packets = 0;
  unsigned long collisions = 0;
};
InterfaceCounters counters_of(std::string_view proc_net_dev, std::string_view name);

// The counters of one section ("###2.4G###", "###5G###") of the radio
// program's "wlan statistic" answer: lines "NAME: VALUE".
InterfaceCounters radio_counters_of(std::string_view answer, std::string_view section);

}  // namespace orvik::template_
