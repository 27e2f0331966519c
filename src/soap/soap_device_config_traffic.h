// DeviceConfig's traffic meter and media server actions. The traffic meter
// program and the media server are device programs: these actions keep their
// settings and start them with the right verb.
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// NewTrafficMeterEnable = endis_traffic.
void get_traffic_meter_enabled(SoapCall& call);
// NewTrafficMeterEnable (0/1).
void enable_traffic_meter(SoapCall& call);
// NewControlOption, NewMonthlyLimit, RestartHour, RestartMinute, RestartDay.
void get_traffic_meter_options(SoapCall& call);
// The same five inputs, all checked before any is stored.
void set_traffic_meter_options(SoapCall& call);
// Connection time, upload and download for today, yesterday, this week,
// this month and last month, from the traffic meter's statistics file.
void get_traffic_meter_statistics(SoapCall& call);

// NewDLNASupported: 1 when the media server program is installed.
void is_dlna_supported(SoapCall& call);
// NewDLNAEnabled = upnp_enableMedia.
void is_dlna_enabled(SoapCall& call);
// NewDLNAStatus (0/1).
void set_dlna_status(SoapCall& call);

}  // namespace orvik::soap
