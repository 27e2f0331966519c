/*
 * Checks a fixed WAN address named by a settings key and two form fields. check_static_wan judges
 * the address and mask without side effects, and reports dynamic when the assign key's setting is
 * "0". check_wan_address_conflict acts on the submission. A bad mask puts back this submission's
 * settings and drops the WAN restart. A conflict reported by the device's tool sends the browser
 * to the LAN and raises the LAN restart. A missing mask field stands for a host mask.
 */
#include "apply/internet/wan_address_check.h"

#include <sys/wait.h>

#include <array>
#include <string>

#include "apply/action_flags.h"
#include "apply/field_map.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/request_context.h"
#include "core/text/addresses.h"
#include "platform/command_runner.h"

namespace orvik::apply {
namespace {

constexpr std::string_view kHostMask = "255.255.255.255";
constexpr int kWanRestart = 1;
constexpr int kLanRestart = 13;
constexpr std::size_t kResultPageMax = 127;

// No mask field gives the host mask; a named field the post lacks gives nullopt.
std::optional<std::string_view> mask_of(std::optional<std::string_view> mask_field, FieldList fields) {
  if (!mask_field) return kHostMask;
  return form_value(*mask_field, fields);
}

}  // namespace

StaticWan check_static_wan(std::string_view assign_key, std::string_view address_field,
                           std::optional<std::string_view> mask_field, FieldList fields) {
  if (core::config_match(assign_key, "0")) return StaticWan::dynamic;
  const auto mask = mask_of(mask_field, fields);
  return core::is_ipv4_address(form_value(address_field, fields)) && core::is_netmask(mask) ? StaticWan::valid
                                                                                            : StaticWan::invalid;
}

void check_wan_address_conflict(std::string_view assign_key, std::string_view address_field,
                                std::optional<std::string_view> mask_field, FieldList fields) {
  const auto address = form_value(address_field, fields);
  // Nothing to do for a dynamic address or one the post does not carry.
  if (core::config_match(assign_key, "0") || !address) return;
  const auto mask = mask_of(mask_field, fields);
  if (!core::is_netmask(mask)) {
    // Only this submission's own settings go back: the working copy also
    // holds what other clients have not committed yet.
    restore_settings();
    apply_state().clear(kWanRestart);
    return;
  }
  // A malformed address goes no further: the tool is not run and nothing is restored.
  if (!core::is_ipv4_address(*address)) return;
  const std::array<std::string_view, 4> argv{"/sbin/addr-conflict", *address, *mask, "noexec"};
  const int status = core::run_argv("/dev/console", platform::kOutputAppend, argv);
  // Only a normal exit with code 1 counts as a conflict. A failure to run, a signal or any other
  // code leaves the submission as it is.
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 1) return;
  core::RequestContext& ctx = core::request();
  // Cut to at most 127 characters.
  ctx.result_page = ("http://" + std::string(core::config_get("lan_ipaddr")) + "/welcomeok.htm").substr(0, kResultPageMax);
  ctx.result_wait = "30";
  store_setting("forfirewall", "lan_setup");
  apply_state().raise(kLanRestart);
}

}  // namespace orvik::apply
