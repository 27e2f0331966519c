// Settings of the media server on the attached disks and of its remote
// control by the music app.
#include <string_view>

#include "apply/lists/form_support.h"
#include "core/config.h"
#include "storage/form_refusal.h"
#include "storage/storage_forms.h"

namespace orvik::storage {
namespace {

// The app's pass code, "" when the form sends none.
std::string_view passcode(FieldList fields) { return apply::form_value("app_passcode", fields).value_or(""); }

}  // namespace

void upnp_media(FieldList fields, int action) {
  const auto v = apply::required_fields<3>(fields, {"media_server_onoff", "media_server_tivo_flag", "itunes_onoff"});
  if (!v) return drop_action(action);
  const auto [media, tivo, itunes] = *v;
  if (!is_switch(media) || !is_switch(tivo) || !is_switch(itunes) || apply::has_control_bytes(fields))
    return refuse(action);
  core::config_set("upnp_enableMedia", media);
  core::config_set("upnp_enable_tivo", tivo);
  core::config_set("endis_itunes", itunes);
  core::config_set("itunes_app_passcode", passcode(fields));
}

void itunes_allow_control(FieldList fields, int action) {
  if (apply::has_control_bytes(fields)) return refuse(action);
  core::config_set("itunes_app_passcode", passcode(fields));
}

}  // namespace orvik::storage
