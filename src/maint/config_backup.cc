/*
 * Makes the configuration backup in two request steps. make_config_backup consumes the body,
 * checks the backup-save token, has the store write its backup into a private file and holds that
 * file for download. send_config_backup then sends the held file. A failure at any step removes
 * the partial file and rejects the request.
 */
#include "maint/config_backup.h"

#include <optional>
#include <string>

#include "configstore.h"
#include "core/body.h"
#include "core/request_context.h"
#include "maint/private_download.h"
#include "platform/console.h"
#include "template/form_token.h"

namespace orvik::maint {
namespace {

constexpr std::string_view kBackupStem = "configs-backup-";
constexpr int kDrainSite = 358;
constexpr int kSendSite = 375;

}  // namespace

void make_config_backup(std::string_view, std::FILE* in, long long body_length) {
  core::RequestContext& ctx = core::request();
  core::BodyInput body(in, body_length, "post_backup", kDrainSite);
  body.drain();
  // Whatever was left unread after draining is recorded as the request's body length.
  ctx.body_length = body.unread();
  if (template_::check_form_timestamp(template_::kBackupSaveKey) != template_::kTokenAccepted)
    return;
  // An empty file would look like a backup to the browser; refuse instead.
  std::optional<std::string> file = make_private_file(kBackupStem);
  if (!file || config_backup(file->c_str()) != 0 || !hold_download(*file)) {
    if (file) remove_device_file(*file);
    platform::console("Error: the configuration backup could not be made!\n");
    ctx.request_rejected = true;
  }
}

void send_config_backup(std::string_view, std::FILE* out) {
  send_download(out, "do_backup", kSendSite);
}

}  // namespace orvik::maint
