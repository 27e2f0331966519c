// DeviceConfig's QoS actions: the QoS and bandwidth-control switches and the
// app's view of the QoS rule list (qos_rules.h). Every change restarts the
// firewall and the QoS service after a one-second pause.
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// NewQoSEnableStatus = qos_endis_on.
void get_qos_enable_status(SoapCall& call);
// NewQoSEnable (0/1): stored and the WAN side restarted only when it changes.
void set_qos_enable_status(SoapCall& call);
// NewEnableStatus, NewBandwidthControlOption, NewUplinkBandwidth (Mbps).
void get_bandwidth_control_enable_status(SoapCall& call);
void set_bandwidth_control_enable_status(SoapCall& call);

// NewQoSRules: the rule count and one "@k;..." entry per rule.
void get_qos_rules(SoapCall& call);
// A port-range rule (TCP, UDP or TCP/UDP); 002 for a taken name, 402 for a
// range that overlaps a rule of the same protocol.
void add_qos_rule(SoapCall& call);
// A rule for LAN port 1-4; 402 when the port has one already.
void add_qos_rule_by_ethernet_port(SoapCall& call);
// A rule for one device; 002 for a device name in use, 402 for its MAC or
// rule name in use.
void add_qos_rule_by_mac(SoapCall& call);
// 001 when no rule has the name.
void update_qos_priority(SoapCall& call);
// 002 when no rule has the name; later rules move down.
void delete_qos_rule(SoapCall& call);

}  // namespace orvik::soap
