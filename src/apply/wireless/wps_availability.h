// Whether WPS can be offered on a radio under its current settings. The
// wireless forms store the answer in endis_wl_wps / endis_wla_wps for the
// pages and the WPS daemon; the app's WPS queries ask the same rule.
#pragma once

namespace orvik::apply {

enum class WirelessBand { k24GHz, k5GHz };

// WPS is refused on a band whose access list is on while empty, whose
// security is WEP, WPA-PSK alone or enterprise, whose SSID is hidden, or
// whose radio is on with a WDS link.
bool wps_usable(WirelessBand band);

// Stores wps_usable of both bands as "1"/"0" in endis_wl_wps and
// endis_wla_wps.
void update_wps_availability();

}  // namespace orvik::apply
