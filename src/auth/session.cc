/*
 * Decides, under LoginStateLock, whether a request with Basic credentials gets the administrator
 * session or a guest slot, and keeps the single administrator holder in the login files: its
 * address, MAC, interface and the uptime of its last accepted request. admin_session compares the
 * caller with that holder and either accepts and restamps it, reports an idle session, takes over
 * an idle session, or refuses the caller as busy. other_session_active and end_session_if_owner
 * read the same holder, and logout_session clears it or frees only the caller's guest slot.
 * other_session_active and logout_with_notice call logout_session while already holding the lock.
 */
#include "auth/session.h"

#include <string>

#include "auth/collision.h"
#include "auth/credentials.h"
#include "auth/guest_slots.h"
#include "auth/login_files.h"
#include "auth/login_lock.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "template/state/state_client.h"

namespace orvik::auth {
namespace {

// The recorded administrator session.
struct AdminHolder {
  std::string address;
  std::string mac;
  std::string device;
  long time = 0;
};

AdminHolder read_holder() {
  return {core::read_first_line(kLoginIpFile), core::read_first_line(kLoginMacFile),
          core::read_first_line(kLoginDevFile), read_seconds(kLoginTimeFile)};
}

// MAC and interface of a client: the request's own when it is the caller.
template_::ClientIdentity identify(std::string_view client) {
  const core::RequestContext& ctx = core::request();
  // The caller's own MAC and interface come from the request as they are; any other client is
  // looked up and cut to kClientMacMax.
  if (client == ctx.client_address) return {ctx.client_mac, ctx.client_interface};
  template_::ClientIdentity id = template_::lookup_client(client);
  id.mac = id.mac.substr(0, core::kClientMacMax);
  id.device = id.device.substr(0, core::kClientMacMax);
  return id;
}

void log_login(std::string_view client, std::string_view device) {
  platform::log_info("[" + std::string(login_role(device)) + " login] from source " +
                     std::string(client) + ",");
}

void set_login_name(std::string_view account_key) {
  std::string name(core::config_get(account_key));
  // The name is written only when it changes.
  if (core::config_get("http_loginname") != name) core::config_set("http_loginname", name);
}

// The holder's machine: its MAC and interface, and on the LAN it becomes the
// remembered management device.
void record_machine(const template_::ClientIdentity& id) {
  core::write_text_file(id.device, kLoginDevFile);
  core::write_text_file(id.mac, kLoginMacFile);
  // Off the LAN only the two files are written; `quick_fastlane_dev` is set only the first time.
  if (id.device != kLanInterface) return;
  core::config_set("wan_remote_mac", id.mac);
  if (core::config_get("quick_fastlane_dev").empty())
    core::config_set("quick_fastlane_dev", id.mac);
}

// The stamp of an accepted administrator request.
void stamp(long now) {
  // A zero uptime writes nothing, so both stamps keep their earlier value.
  if (now == 0) return;
  write_seconds(kLoginTimeFile, now);
  write_seconds(core::request().device_marker_path, now);
}

int idle_session() {
  // The JSON interface only learns the outcome; it leaves the session be.
  if (!core::request().rest_request) clear_text_file(kLoginIpFile);
  return kSessionIdle;
}

int admin_session(std::string_view client, long now) {
  set_login_name("http_username");
  const AdminHolder holder = read_holder();
  const template_::ClientIdentity id = identify(client);
  // Idle only when more than kIdleLimit seconds have passed; exactly kIdleLimit still counts as
  // active, as in other_session_active.
  const bool idle = now - holder.time > kIdleLimit;

  if (holder.address.empty()) {
    // A client without a MAC cannot be told apart from others: it is let in
    // but never becomes the holder.
    if (id.mac.empty()) return kSessionAccepted;
    core::write_text_file(client, kLoginIpFile);
    log_login(client, id.device);
    record_machine(id);
    stamp(now);
    return kSessionAccepted;
  }
  if (holder.address == client) {
    if (idle) return idle_session();
    stamp(now);
    return kSessionAccepted;
  }
  // A MAC-less caller is let in, but the holder is left as it is.
  if (id.mac.empty()) return kSessionAccepted;
  // A holder recorded without a MAC matches anyone with a MAC; that newcomer's machine is then
  // recorded.
  if (holder.mac.empty() || holder.mac == id.mac) {
    // The holder's machine under a new address.
    if (idle) return idle_session();
    core::write_text_file(client, kLoginIpFile);
    log_login(client, id.device);
    if (holder.mac.empty()) record_machine(id);
    stamp(now);
    return kSessionAccepted;
  }
  if (idle) {
    // Taken over from an idle machine. The new holder's machine is recorded
    // too: otherwise the old machine would count as "the holder under a new
    // address" and could take the session back at once.
    core::write_text_file(client, kLoginIpFile);
    log_login(client, id.device);
    record_machine(id);
    stamp(now);
    return kSessionAccepted;
  }
  // A caller at "::" is refused without a logged failure.
  if (client != "::") log_login_failure(client);
  return kSessionAdminBusy;
}

int guest_session(std::string_view client, long now) {
  set_login_name("http_guestname");
  GuestSlots slots;
  // Slots that cannot be loaded refuse the guest; a full table stores nothing.
  if (!load_guest_slots(slots)) return kSessionRefused;
  const template_::ClientIdentity id = identify(client);
  switch (admit_guest(slots, {client, id.mac, id.device, now})) {
    case GuestAdmission::accepted:
      store_guest_slots(slots);
      return kSessionAccepted;
    case GuestAdmission::idle:
      store_guest_slots(slots);
      return kSessionIdle;
    case GuestAdmission::full:
      break;
  }
  return kSessionGuestsFull;
}

}  // namespace

int check_session(std::string_view client, Authorization authorization) {
  // A missing or non-Basic header, or credentials that cannot be decoded, are refused before the
  // lock is taken.
  if (!authorization || !is_basic(*authorization)) return kSessionRefused;
  std::optional<std::string> decoded = decode_credentials(*authorization);
  if (!decoded) return kSessionRefused;
  LoginStateLock lock;
  const long now = platform::uptime_seconds();
  if (is_admin_attempt(*decoded)) return admin_session(client, now);
  return guest_session(client, now);
}

bool other_session_active(std::string_view client, Authorization authorization) {
  LoginStateLock lock;
  // Without the status code 1 no session is live; guest credentials, while guests are enabled,
  // never count as a collision.
  if (core::read_status_code(kNoNeedAuthFile) != 1) return false;
  if (authorization) {
    std::string decoded = decode_credentials(*authorization).value_or("");
    std::string guest_prefix = std::string(core::config_get("http_guestname")) + ":";
    if (core::config_match("guest_enable", "1") && decoded.starts_with(guest_prefix)) return false;
  }
  const AdminHolder holder = read_holder();
  const template_::ClientIdentity id = identify(client);
  const std::string lan_address(core::config_get("lan_ipaddr"));
  const std::string lan_netmask(core::config_get("lan_netmask"));
  if (!sessions_collide({client, id.mac, id.device}, {holder.address, holder.mac, holder.device},
                        {lan_address, lan_netmask}))
    return false;
  // A holder stamped within kIdleLimit blocks the caller; a stale one is logged out, so the caller
  // goes ahead.
  if (platform::uptime_seconds() - holder.time <= kIdleLimit) return true;
  logout_session();
  return false;
}

void end_session_if_owner(std::string_view client, Authorization authorization) {
  if (authorization) return;
  LoginStateLock lock;
  const AdminHolder holder = read_holder();
  // Ownership is judged by MAC when one was recorded, otherwise by address; an empty client never
  // matches.
  bool owner = !holder.mac.empty() ? holder.mac == identify(client).mac
                                   : !client.empty() && holder.address == client;
  if (owner) clear_text_file(kLoginIpFile);
}

void logout_session() {
  const core::RequestContext& ctx = core::request();
  LoginStateLock lock;
  if (ctx.authorization) {
    std::string decoded = decode_credentials(*ctx.authorization).value_or("");
    // A guest frees only its own slot, and the administrator's files stay as they are.
    if (!is_admin_attempt(decoded)) {
      GuestSlots slots;
      if (load_existing_guest_slots(slots)) {
        free_guest_slot(slots, ctx.client_address);
        store_guest_slots(slots);
      }
      core::write_status_code(kNoNeedAuthFile, 0);
      return;
    }
  }
  // The stamp stays: an idle check still sees when the holder was last here.
  clear_text_file(kLoginIpFile);
  core::write_status_code(kNoNeedAuthFile, 0);
  clear_text_file(kLoginErrorFile);
  clear_text_file(kLoginDevFile);
  clear_text_file(kLoginMacFile);
}

void logout_with_notice() {
  LoginStateLock lock;
  logout_session();
  write_seconds(kLogoutTimeFile, platform::uptime_seconds());
}

void update_nullpass_flag() {
  LoginStateLock lock;
  // Reset to 0 first, then set to 1 only while the password is empty.
  core::write_status_code(kNullpassFile, 0);
  if (core::config_get("http_passwd").empty()) core::write_status_code(kNullpassFile, 1);
}

void log_login_failure(std::string_view client) {
  // The role is judged from the client's interface, as it is on a successful login.
  platform::log_info("[" + std::string(login_role(identify(client).device)) +
                     " login failure] from source " + std::string(client) + ",");
}

}  // namespace orvik::auth
