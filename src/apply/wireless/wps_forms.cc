// The WPS forms: start push-button or client-PIN pairing, or cancel it. The
// pairing itself is action 17, which reads the mode chosen here and, for a
// PIN session, the PIN from /tmp/wps_client_pin.
#include <algorithm>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "apply/lists/form_support.h"
#include "apply/wireless/wireless_forms.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/console.h"

namespace orvik::apply {
namespace {

// Read by the WPS page, the dispatcher's WPS guard and the app.
constexpr std::string_view kWpsStateFile = "/tmp/wps_process_state";
constexpr std::string_view kClientPinFile = "/tmp/wps_client_pin";
constexpr std::string_view kWpsStarted = "start";
constexpr std::string_view kWpsCancelled = "5";
constexpr std::string_view kCancelWait = "3";
constexpr std::size_t kShortPin = 4;
constexpr std::size_t kLongPin = 8;

}  // namespace

bool is_wps_pin(std::optional<std::string_view> text) {
  if (!text) return false;
  if (text->size() != kShortPin && text->size() != kLongPin) {
    platform::console("WPS pin length error!");
    return false;
  }
  if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    platform::console("WPS pin error!");
    return false;
  }
  return true;
}

void wps_form(FieldList, int) {
  apply_state().parameters.wps_mode = kWpsPushButton;
  store_setting("WPS_type", "Push Button");
  core::write_text_file(kWpsStarted, kWpsStateFile);
}

// A PIN that is missing or malformed refuses the session: nothing starts,
// so the PIN command never runs with a PIN left from an earlier session.
void wps_pin_form(FieldList fields, int action) {
  auto pin = form_value("hidden_PIN", fields);
  if (!is_wps_pin(pin)) {
    apply_state().clear(action);
    refuse_submission();
    return;
  }
  apply_state().parameters.wps_mode = kWpsClientPin;
  store_setting("WPS_type", "PIN Number");
  core::write_text_file(*pin, kClientPinFile);
  core::write_text_file(kWpsStarted, kWpsStateFile);
}

void stop_wps_status_form(FieldList, int) {
  apply_state().parameters.wps_mode = kWpsCancel;
  core::write_text_file(kWpsCancelled, kWpsStateFile);
  core::request().result_wait = std::string(kCancelWait);
}

}  // namespace orvik::apply
