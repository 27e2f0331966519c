/*
 * Owns the single per-process request record and fills its cached share and remote-access settings
 * from configuration.
 */
#include "core/request_context.h"

#include "core/config.h"

namespace orvik::core {

RequestContext& request() {
  // Constructed on the first call and kept for the life of the process.
  static RequestContext ctx;
  return ctx;
}

void cache_share_and_remote_settings(RequestContext& ctx) {
  // Each flag is true only when the setting equals the text exactly; the ports are cut to 63
  // characters.
  ctx.shares_lan_allowed = config_match("usb_enableHTTP", "0");
  ctx.shares_internet_allowed = config_match("usb_enableHvia", "0");
  ctx.shares_internet_port = config_get_cut("usb_HTTP_via_port", kSettingCopyMax);
  ctx.remote_enabled = config_match("remote_endis", "1");
  ctx.remote_port = config_get_cut("remote_port", kSettingCopyMax);
}

}  // namespace orvik::core
