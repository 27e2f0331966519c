/*
 * Uses the host of the stored FTP URL, or the built-in host when that gives none, and probes it
 * with an FTP connect.
 */
#include "maint/update_host.h"

#include "core/config.h"
#include "maint/ftp_client.h"
#include "maint/transfer_url.h"

namespace orvik::maint {

std::string update_host() {
  std::string host = url_host(core::config_get(kUpdateFtpServerKey));
  return host.empty() ? std::string(kDefaultUpdateHost) : host;
}

bool update_host_reachable() { return ftp_connect(update_host()).ok(); }

}  // namespace orvik::maint
