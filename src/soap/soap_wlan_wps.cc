// WPS as the app sees it: whether it can be used, the router's PIN, the
// push button and the progress of a pairing.
#include <cstdlib>
#include <string>
#include <string_view>

#include "apply/wireless/wps_availability.h"
#include "core/config.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_wlan_services.h"

namespace orvik::soap {
namespace {

// The WPS driver's controls: stopping a running session, then pressing the
// button. The driver wants a moment between the two.
constexpr std::string_view kWpsControl = "/proc/simple_config/wps";
constexpr std::string_view kPushButton = "/proc/simple_config/push_button";
constexpr unsigned kButtonDelaySeconds = 1;

constexpr std::string_view kRouterPinFile = "/tmp/wpspin";
constexpr std::string_view kProcessStateFile = "/tmp/wps_process_state";

// GetWPSStatus codes.
constexpr int kCodeDone = 0;         // finished (or idle)
constexpr int kCodeRunning = 1;      // the session is starting
constexpr int kCodeFailed = 2;       // failed, timed out or stopped
constexpr int kCodeNoSession = 3;    // no state file
constexpr int kStateClientJoined = 1;

// The joined client's address as the app wants it: no '-', upper case.
std::string client_mac() {
  std::string mac;
  for (char c : core::config_get("macAddr")) {
    if (c == '-') continue;
    mac += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return mac;
}

}  // namespace

void press_wps_pbc(SoapCall& call) {
  core::config_set("WPS_type", "Push Button");
  core::config_set("wps_client", "start");
  core::write_text_file("stop\n", kWpsControl);
  platform::sleep_seconds(kButtonDelaySeconds);
  core::write_text_file("1\n", kPushButton);
  answer_code(call, kCodeOk);
}

void get_wps_mode(SoapCall& call) {
  const bool usable = apply::wps_usable(apply::WirelessBand::k24GHz);
  soap_respond(call.out, SoapReply(call.service, call.action).line("NewWPSEnable", usable ? "1" : "0").finish(kCodeOk));
}

void get_wps_pin_info(SoapCall& call) {
  const bool pin = apply::wps_usable(apply::WirelessBand::k24GHz) && !core::config_match("endis_pin", "1") &&
                   !core::config_match("wps_lock_down", "1");
  soap_respond(call.out, SoapReply(call.service, call.action)
                             .line("NewWPSPINEnable", pin ? "1" : "0")
                             .line("NewRouterWPSPIN", xml_escape(core::read_first_line(kRouterPinFile)))
                             .finish(kCodeOk));
}

void get_wps_status(SoapCall& call) {
  const std::string state = core::read_first_line(kProcessStateFile);
  int code = kCodeDone;
  std::string mac;
  if (state.empty()) {
    code = kCodeNoSession;
  } else if (state == "start") {
    code = kCodeRunning;
  } else {
    const int value = std::atoi(state.c_str());
    if (value == 0 || value == 4 || value == 6) code = kCodeFailed;
    else if (value == kStateClientJoined) mac = client_mac();
  }
  soap_respond(call.out,
               SoapReply(call.service, call.action).line("NewClientMAC", xml_escape(mac)).finish(code));
}

}  // namespace orvik::soap
