// Access settings of the storage services: the network-share, HTTP and FTP
// switches with their ports, and the switch of the USB storage itself.
#include <array>
#include <string_view>

#include "apply/action_flags.h"
#include "apply/lists/form_support.h"
#include "core/config.h"
#include "core/request_context.h"
#include "storage/form_refusal.h"
#include "storage/storage_forms.h"

namespace orvik::storage {
namespace {

// Raised only when the FTP rows were read and stored.
constexpr int kFtpStartAction = 24;
constexpr int kFirewallRestartAction = 2;

// One form field, the configuration key it is stored under, and the check its value must pass.
// read_settings and store_settings walk the same table, so values[i] always goes to rows[i].key.
struct SettingField {
  std::string_view field;
  std::string_view key;
  bool (*valid)(std::string_view);
};

// The work group accepts any text here; usb_advanced still refuses control bytes in any field.
bool any_text(std::string_view) { return true; }

constexpr std::array kShareSettings{
    SettingField{"workGroup", "usb_workGroup", any_text},
    SettingField{"enableNet_value", "usb_enableNet", is_switch},
    SettingField{"enableHTTP_value", "usb_enableHTTP", is_switch},
    SettingField{"enableHvia_value", "usb_enableHvia", is_switch},
    SettingField{"passwdNet", "usb_passwdNet", is_switch},
    SettingField{"passwdHttp", "usb_passwdHttp", is_switch},
    SettingField{"passwdHvia", "usb_passwdHvia", is_switch},
    SettingField{"http_via_port", "usb_HTTP_via_port", is_port},
    SettingField{"device_name_change_flag", "usb_device_name_change", is_switch},
};

constexpr std::array kFtpSettings{
    SettingField{"enableFTP_value", "usb_enableFTP", is_switch},
    SettingField{"enableFvia_value", "usb_enableFvia", is_switch},
    SettingField{"passwdFtp", "usb_passwdFtp", is_switch},
    SettingField{"passwdFvia", "usb_passwdFvia", is_switch},
    SettingField{"ftp_via_port", "usb_FTP_via_port", is_port},
};

// The values of the rows, in order; nullopt when one is absent. `bad` is
// set when one is present but fails its check.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> read_settings(FieldList fields,
                                                             const std::array<SettingField, N>& rows, bool& bad) {
  // An absent field returns nullopt at once, but a failing check only sets bad and reading goes
  // on. bad is only ever set, never cleared, so the share and FTP reads share one flag.
  std::array<std::string_view, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto value = apply::form_value(rows[i].field, fields);
    if (!value) return std::nullopt;
    if (!rows[i].valid(*value)) bad = true;
    values[i] = *value;
  }
  return values;
}

template <std::size_t N>
void store_settings(const std::array<SettingField, N>& rows, const std::array<std::string_view, N>& values) {
  for (std::size_t i = 0; i < N; ++i) core::config_set(rows[i].key, values[i]);
}

}  // namespace

// Every field is read and checked before the first config_set, so a dropped or refused form leaves
// all keys as they were.
void usb_advanced(FieldList fields, int action) {
  bool bad = false;
  const auto shares = read_settings(fields, kShareSettings, bad);
  // The FTP rows are read only when hidden_is_ftp is exactly "1"; otherwise the FTP keys keep
  // their old values.
  const bool with_ftp = apply::form_value("hidden_is_ftp", fields) == "1";
  std::optional<std::array<std::string_view, kFtpSettings.size()>> ftp;
  if (with_ftp) ftp = read_settings(fields, kFtpSettings, bad);
  // An absent field drops the form quietly and takes precedence over a bad value.
  if (!shares || (with_ftp && !ftp)) return drop_action(action);
  if (bad || apply::has_control_bytes(fields)) return refuse(action);

  store_settings(kShareSettings, *shares);
  apply::ApplyState& state = apply::apply_state();
  if (ftp) {
    store_settings(kFtpSettings, *ftp);
    state.raise(kFtpStartAction);
  }
  // The cache refresh runs after the share keys are stored; the test expects shares_internet_port
  // to hold the new port afterwards.
  core::cache_share_and_remote_settings(core::request());
  core::config_set("forfirewall", "remote_management");
  state.raise(kFirewallRestartAction);
}

void hdd_download(FieldList fields, int action) {
  // Both download fields must be present, or nothing is stored.
  const auto v = apply::required_fields<2>(fields, {"download_desktop_helmo", "download_stowline"});
  if (!v) return drop_action(action);
  if (apply::has_control_bytes(fields)) return refuse(action);
  core::config_set("hdd_download_desktop", (*v)[0]);
  core::config_set("hdd_download_stowline", (*v)[1]);
}

void usb_setting(FieldList fields, int action) {
  const auto enable = apply::form_value("enableUSB", fields);
  if (!enable) return drop_action(action);
  // Only exact switch values are stored; anything else is refused and the old value stays.
  if (!is_switch(*enable)) return refuse(action);
  core::config_set("usb_enableUSB", *enable);
}

}  // namespace orvik::storage
