#include "apply/wireless/wps_availability.h"

#include <string>
#include <string_view>

#include "core/config.h"
#include "template/state/state_radio.h"

namespace orvik::apply {
namespace {

struct BandKeys {
  std::string_view access_on;
  std::string_view sectype;
  std::string_view broadcast;
  std::string_view radio;  // as the radio readers name the band
  std::string_view wds;
  std::string_view result;
};

constexpr BandKeys k24{"wl_access_ctrl_on", "wl_sectype", "endis_ssid_broadcast", "bgn",
                       "wds_endis_fun", "endis_wl_wps"};
constexpr BandKeys k5{"wla_access_ctrl_on", "wla_sectype", "wla_endis_ssid_broadcast", "an",
                      "wla_wds_endis_fun", "endis_wla_wps"};

const BandKeys& keys_of(WirelessBand band) { return band == WirelessBand::k24GHz ? k24 : k5; }

}  // namespace

bool wps_usable(WirelessBand band) {
  const BandKeys& k = keys_of(band);
  // One access list serves both radios; its count is kept in wl_acl_num.
  // A value read from the store lasts only until the next read: copy it.
  const std::string acl_count(core::config_get("wl_acl_num"));
  if (core::config_get(k.access_on) == "1" && (acl_count.empty() || acl_count == "0"))
    return false;
  const std::string sectype(core::config_get(k.sectype));
  if (sectype == "2" || sectype == "3" || sectype == "6") return false;
  if (core::config_get(k.broadcast) == "0") return false;
  if (template_::radio_is_on(k.radio) && core::config_get(k.wds) == "1") return false;
  return true;
}

void update_wps_availability() {
  for (WirelessBand band : {WirelessBand::k24GHz, WirelessBand::k5GHz})
    core::config_set(keys_of(band).result, wps_usable(band) ? "1" : "0");
}

}  // namespace orvik::apply
