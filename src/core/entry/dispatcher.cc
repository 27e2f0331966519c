#include "core/entry/dispatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "apply/request_checks.h"
#include "auth/login_gate.h"
#include "auth/session.h"
#include "configstore.h"
#include "core/body.h"
#include "core/build_settings.h"
#include "core/config.h"
#include "core/device_commands.h"
#include "core/entry/host_classify.h"
#include "core/page_path.h"
#include "core/entry/pending_handlers.h"
#include "core/request_context.h"
#include "core/responses/responses.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "soap/soap_dispatch.h"
#include "storage/share_browse.h"
#include "template/state/state_client.h"

namespace orvik::core {
namespace {

constexpr std::size_t kPageFileMax = 127;

// Rows that change the firmware or the whole configuration, or hand out
// debug data: the administrator's alone.
constexpr std::array<std::string_view, 10> kAdminOnlyRoutes{
    "upgrade_check.cgi", "upgrade.cgi",    "ubootupg.cgi", "backup.cgi", "brs_backup.cgi",
    "backupSMART.cgi",   "restore.cgi",    "langupg.cgi",  "debug.cgi",  "debug_cloud.cgi"};

bool is_admin_only_route(std::string_view pattern) {
  for (std::string_view p : kAdminOnlyRoutes)
    if (p == pattern) return true;
  return false;
}
constexpr std::string_view kTimestampMarker = "%20timestamp=";
constexpr std::string_view kMarkMarker = "mark=";
// A device identifier for a client whose MAC is unknown starts with this tag,
// so "/tmp/" + identifier can never name another state file.
constexpr std::string_view kNoMacTag = "nomac_";

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool has_extender_domain(std::string_view host) {
  for (auto name : build::kExtenderDomains)
    if (contains(host, name)) return true;
  return false;
}

// Copies a query value: at most 31 characters, up to a tab, blank or line feed.
std::string token_value(std::string_view from) {
  std::string v;
  for (char c : from) {
    if (c == '\t' || c == ' ' || c == '\n' || v.size() >= kFormTokenMax) break;
    v += c;
  }
  return v;
}

// Step 4: "...:service:NAME:1#ACTION" after leading blanks and tabs.
void parse_soap_action(std::string_view value, RequestContext& ctx) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  constexpr std::string_view kService = ":service:";
  auto at = value.find(kService);
  if (at == std::string_view::npos) return;
  std::string_view rest = value.substr(at + kService.size());
  auto colon = rest.find(':');
  if (colon == std::string_view::npos) return;
  ctx.soap_service = std::string(rest.substr(0, colon));
  rest = rest.substr(colon + 1);
  auto hash = rest.find('#');
  if (hash == std::string_view::npos) return;
  rest = rest.substr(hash + 1);
  ctx.soap_action = std::string(rest.substr(0, rest.find('"')));
}

// The firewall restart that follows a traffic-meter page, five seconds later
// in a child that outlives the request.
void schedule_firewall_restart() {
  if (fork_detached_child() != 0) return;
  platform::sleep_seconds(5);
  run_cgi_script("system", "firewall.sh", "restart");
  ::_exit(0);
}

void end_dns_interception_if_no_limit() {
  if (config_match("traffic_block_limit", "1") || config_match("traffic_warning_limit", "1") ||
      config_match("traffic_warning_left", "1"))
    return;
  config_set("dns_hijack", "0");
  config_commit();
  schedule_firewall_restart();
  run_shell("/usr/sbin/dns-intercept > /dev/console");
}

// Step 11a. True when the request was answered.
bool traffic_meter_step(const RequestContext& ctx, std::FILE* out) {
  const std::string& path = ctx.script_path;
  if (!config_match("dns_hijack", "1") || !config_match("endis_traffic", "1") ||
      !contains(path, ".htm") || contains(path, "help.htm"))
    return false;
  bool show_traffic = contains(path, "show_traffic");
  if (config_match("traffic_block_limit", "1")) {
    if (ctx.foreign_request) {
      send_traffic_warning_page(out);
      schedule_firewall_restart();
      return true;
    }
    if (config_match("traffic_warning_limit", "1") && !show_traffic) {
      send_traffic_warning_page(out);
      config_set("traffic_warning_limit", "2");
      return true;
    }
    return false;
  }
  for (std::string_view key : {"traffic_warning_limit", "traffic_warning_left"}) {
    if (config_match(key, "1") && !show_traffic) {
      send_traffic_warning_page(out);
      config_set(key, "2");
      end_dns_interception_if_no_limit();
      return true;
    }
  }
  return false;
}

// Step 11b. True when the request was answered.
bool address_conflict_step(const RequestContext& ctx, std::FILE* out, std::FILE* in) {
  const std::string& path = ctx.script_path;
  if (!(config_match("wanlan_conflict", "1") || config_match("static_conflict", "1"))) return false;
  if (!contains(path, ".htm")) return false;
  for (std::string_view skip : {"help.htm", "change_domain.htm", "BRS_wanlan_conflict.html",
                                "BRS_top.html", "currentsetting.htm"})
    if (contains(path, skip)) return false;
  drain_body(in);
  bool framed = contains(path, "start.htm") || contains(path, "index") ||
                contains(path, "change_domain.htm") || contains(path, "BRS_retry.htm");
  if (contains(path, "BRS_retry.htm")) config_set("from_nowan_retry", "1");
  send_conflict_page(out, framed ? ConflictForm::framed : ConflictForm::redirect);
  auth::logout_session();
  config_commit();
  return true;
}

// Rows a foreign request may not reach outside the remote-management port:
// pages, anything behind the login, anything that reads a body, and the
// password recovery pages.
bool remote_protected(const UrlHandler* row) {
  if (!row) return false;
  std::size_t n = route_number(row);
  return row->auth || row->input || n == 28 || n == 29;
}

std::string_view last_component(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string make_device_id(std::string_view mac, std::string_view user_agent) {
  std::string id = mac.empty() ? std::string(kNoMacTag) : std::string(mac);
  id += user_agent;
  if (id.size() > kDeviceIdMax) id.resize(kDeviceIdMax);
  for (char& c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) c = '_';
  }
  return id;
}

bool login_gate_applies(std::string_view path, const UrlHandler& row) {
  if (!row.auth) return false;
  // The JSON interface always checks its login, whatever the path says.
  if (route_number(&row) == 1) return true;
  // Exemptions name pages, so only the page name itself may grant one:
  // ".../goodbye.html/restapi/..." or "x/log.htm.js" must not skip the gate.
  std::string_view page = last_component(path);
  for (std::string_view open_page : {"multi_login.html", "goodbye.html", "continue.htm",
                                     "multi_guestlogin.html", "log4.htm"})
    if (contains(page, open_page)) return false;
  if (contains(page, "log.htm") && !contains(page, "FW_log.htm")) return false;
  return true;
}

std::optional<std::string> checked_page_file(std::string_view page) {
  std::optional<std::string> name = canonical_page_path(page);
  if (!name || !name->starts_with("/www/")) return std::nullopt;
  // A longer name is refused rather than cut into a different file.
  if (name->size() > kPageFileMax) return std::nullopt;
  std::string host = platform::host_path(*name);
  std::string web_root = platform::host_path("/www");
  if (host.empty() || web_root.empty()) return std::nullopt;
  // Links inside the web root may not lead out of it.
  char resolved[PATH_MAX];
  if (!realpath(host.c_str(), resolved)) return std::nullopt;
  std::string_view got(resolved);
  // A resolved path holds no links, so when it starts with the web root as
  // named, that name is the root's own resolved path too; only otherwise
  // (the root is reached through a link) does the root need resolving.
  if (!got.starts_with(web_root + "/")) {
    char resolved_root[PATH_MAX];
    if (!realpath(web_root.c_str(), resolved_root)) return std::nullopt;
    if (!got.starts_with(std::string(resolved_root) + "/")) return std::nullopt;
  }
  return platform::device_path_of(got);
}

void handle_http_request(std::string script_path, std::optional<std::string> query,
                         std::string method, std::FILE* out, std::FILE* in) {
  RequestContext& ctx = request();
  ctx.script_path = std::move(script_path);
  ctx.query = std::move(query);
  ctx.method = std::move(method);

  // 1. The CGI environment.
  if (config_match("soap_config_state", "1")) ctx.soap_config_state = 1;
  ctx.accepted_language.clear();
  ctx.authorization = env("HTTP_AUTHORIZATION");
  ctx.body_length = parse_content_length(std::getenv("CONTENT_LENGTH"));
  if (auto lang = env("HTTP_ACCEPT_LANGUAGE")) ctx.accepted_language = lang->substr(0, kAcceptLanguageMax);
  std::optional<std::string> host = env("HTTP_HOST");
  ctx.host = host.value_or("");
  std::optional<std::string> remote = env("REMOTE_ADDR");
  if (!remote) return;
  ctx.client_address = *remote;

  // 2. Who is asking.
  HostClass cls = classify_host(host.has_value(), ctx.host, ctx.client_address);
  ctx.foreign_request = cls.foreign;
  ctx.effective_port = cls.effective_port;
  template_::ClientIdentity client = template_::lookup_client(ctx.client_address);
  ctx.client_mac = client.mac.substr(0, kClientMacMax);
  ctx.client_interface = client.device.substr(0, kClientMacMax);
  ctx.device_id = make_device_id(ctx.client_mac, env("HTTP_USER_AGENT").value_or(""));
  ctx.device_marker_path = "/tmp/" + ctx.device_id;

  // 3. During first-time setup the first browser becomes the remembered one.
  if (config_invmatch("hijack_process", "3")) {
    config_set("wan_remote_mac", ctx.client_mac);
    if (config_get("quick_fastlane_dev").empty()) config_set("quick_fastlane_dev", ctx.client_mac);
  }

  // 4. SOAP.
  if (auto action = env("SOAP_ACTION")) {
    ctx.soap_request = true;
    parse_soap_action(*action, ctx);
  }

  // 5. Methods.
  if (!(iequals(ctx.method, "GET") || iequals(ctx.method, "POST") || iequals(ctx.method, "PUT") ||
        iequals(ctx.method, "DELETE"))) {
    send_method_not_implemented(out);
    return;
  }

  // 6. SOAP requests leave here.
  if (ctx.soap_request) {
    if (ctx.foreign_request) return;
    const std::string user_agent = env("HTTP_USER_AGENT").value_or("");
    std::optional<std::string> cookie = env("HTTP_COOKIE");
    soap::SoapRequest call{
        .service = ctx.soap_service,
        .action = ctx.soap_action,
        .body_length = ctx.body_length,
        .remote_address = ctx.client_address,
        .client_mac = ctx.client_mac,
        .user_agent = user_agent,
        .facts = {.authorization = ctx.authorization, .cookie = cookie},
    };
    ctx.body_length = soap::execute_soap_action(out, in, call);
    return;
  }

  // Every later step judges one canonical page path: the row, the login
  // exemptions, the guest rules and the file that is opened.
  std::optional<std::string> canonical = canonical_page_path(ctx.script_path);
  if (!canonical) {
    drain_body(in);
    send_not_found(out);
    return;
  }
  ctx.script_path = std::move(*canonical);

  // 7. Shares.
  if (istarts_with(ctx.script_path, "/shares")) {
    drain_body(in);
    bool allowed = (!ctx.foreign_request && ctx.shares_lan_allowed && ctx.effective_port == "80") ||
                   (ctx.shares_internet_allowed && ctx.effective_port == ctx.shares_internet_port);
    if (!allowed) {
      send_no_shares_page(out);
      return;
    }
    storage::browse_shares({.host = host ? std::optional<std::string_view>(*host) : std::nullopt,
                            .script_path = ctx.script_path,
                            .authorization = ctx.authorization.value_or(""),
                            .foreign = ctx.foreign_request},
                           out);
    return;
  }

  // 8. Host redirections.
  bool intercepting_foreign_name = config_match("dns_hijack", "1") &&
                                   !host_has_management_domain(ctx.host) && is_host_name(ctx.host);
  if (intercepting_foreign_name) ctx.script_path = "/www/change_domain.htm";
  if (has_extender_domain(ctx.host) && is_host_name(ctx.host) && !contains(ctx.script_path, "gif") &&
      !contains(ctx.script_path, "css")) {
    ctx.script_path = config_match("connect_ext_num", "1") ? "/www/change_domain2.htm"
                                                           : "/www/list_extender_device.htm";
  }

  // 9. Default page.
  if (ctx.script_path.empty() || ctx.script_path.back() == '/') {
    ctx.script_path = "/www/start.htm";
  } else if (contains(ctx.script_path, "index.htm") && !contains(ctx.script_path, "BRS_index.htm") &&
             config_match("dns_hijack", "1") && config_match("hijack_process", "1")) {
    ctx.script_path = "/www/start.htm";
  }

  // 10.
  ctx.result_page.reset();
  ctx.result_wait.reset();

  const UrlHandler* row = find_route(ctx.script_path);

  // 11. Device-wide redirections, never for the device itself.
  if (ctx.client_address != "127.0.0.1") {
    if (traffic_meter_step(ctx, out)) return;
    if (address_conflict_step(ctx, out, in)) return;
    bool remote_allowed = ctx.remote_enabled && ctx.effective_port == ctx.remote_port;
    if (ctx.foreign_request && (contains(ctx.script_path, ".htm") || remote_protected(row)) &&
        !remote_allowed) {
      drain_body(in);
      send_not_found(out);
      return;
    }
  }

  // 12. Form token and progress mark.
  if (ctx.query) {
    std::string& q = *ctx.query;
    auto at = q.find(kTimestampMarker);
    if (at != std::string::npos) {
      ctx.form_token = token_value(std::string_view(q).substr(at + kTimestampMarker.size()));
      q.resize(at);
      if (ctx.form_token.empty()) {
        platform::console("ERROR: timestamp is NULL!");
        send_bad_request(out);
        return;
      }
    }
    auto mark = q.find(kMarkMarker);
    if (mark != std::string::npos) {
      ctx.progress_mark = token_value(std::string_view(q).substr(mark + kMarkMarker.size()));
      q.resize(mark);
    }
  }

  // 13. The question page is reached only as a form result.
  if (contains(ctx.script_path, "securityquestions.cgi")) {
    send_redirect_page(out, RedirectTarget::recovery_start);
    return;
  }

  // 14. Route.
  if (!row) {
    send_not_found(out);
    return;
  }

  // 15.
  ctx.rest_request = contains(ctx.script_path, "restapi/");

  // 16. Posts.
  if (iequals(ctx.method, "POST")) {
    if (!row->input) {
      send_not_implemented(out);
      return;
    }
    std::string_view q = ctx.query ? std::string_view(*ctx.query) : std::string_view();
    if (!q.empty() && q.front() != '/') {
      send_bad_request(out);
      return;
    }
  }

  // 17. Login.
  if (config_match("hijack_process", "3") && login_gate_applies(ctx.script_path, *row) &&
      !intercepting_foreign_name) {
    if (!auth::login_gate(ctx, *row, out, in)) return;
  }

  // Guests may read pages and post their few forms (checked by the form
  // pipeline), never flash, back up, restore or collect debug data.
  if (is_admin_only_route(row->pattern) && apply::is_guest_request(ctx)) {
    drain_body(in);
    send_bad_request(out);
    return;
  }

  // Rows whose subsystems are not built yet answer plainly.
  // TODO: remove together with the last stand-in of core/pending_handlers.h.
  if (row->input == pending_input || row->output == pending_output) {
    drain_body(in);
    send_not_implemented(out);
    return;
  }

  // 18. Serve.
  ctx.request_rejected = false;
  std::string page = ctx.script_path;
  if (row->input) {
    row->input(ctx.script_path, in, ctx.body_length);
    if (ctx.request_rejected) {
      ctx.request_rejected = false;
      send_bad_request(out);
      return;
    }
    page = ctx.query.value_or("");
  }
  if (ctx.status_override == 400) {
    ctx.status_override = 200;
    send_bad_request(out);
    return;
  }
  if (!page.empty() && row->output && page != "/www/windows.zip" && page != "/www/smart_phone.zip" &&
      page != "/www/nonwindows.zip") {
    std::optional<std::string> file = checked_page_file(page);
    if (!file) {
      send_not_found(out);
      return;
    }
    // The output handler opens exactly the file that was checked.
    page = *file;
  }
  send_headers(out, 200, "OK",
               row->extra_headers ? std::optional<std::string_view>(row->extra_headers) : std::nullopt,
               row->content_type ? std::optional<std::string_view>(row->content_type) : std::nullopt);
  if (row->output) row->output(page, out);
  std::fflush(out);
}

}  // namespace orvik::core
