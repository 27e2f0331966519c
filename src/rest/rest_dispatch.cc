/*
 * Routes one JSON API request. The path after "restapi/" is split into a feature and an api,
 * looked up in the table and checked against the login level, then the row's handler for the
 * method runs. run_json_call only builds the response text and reports whether a change ran and
 * whether it succeeded. dispatch_json_request then commits or uncommits the configuration, raises
 * the row's action flag and writes the response, and runs the apply actions only after flushing
 * it. GET handlers never lead to a commit.
 */
#include "rest/rest_dispatch.h"

#include <strings.h>

#include "apply/action_flags.h"
#include "apply/action_runner.h"
#include "apply/request_checks.h"
#include "core/config.h"
#include "core/request_context.h"
#include "platform/console.h"
#include "rest/rest_debug.h"
#include "rest/rest_request.h"
#include "rest/rest_response.h"
#include "rest/rest_table.h"

namespace orvik::rest {
namespace {

constexpr std::string_view kPrefix = "restapi/";
constexpr std::string_view kNotFound = "Not found this API!";
constexpr std::string_view kNoPermission = "No Permission!";
constexpr std::string_view kNoMethod = "This API not support this method!";

// Sizes must match before strncasecmp, so "GET" and "Get" match "get" but "gets" does not.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// An error response carries only the header, never a payload.
JsonOutcome error(int status, std::string_view message) {
  return {response_text(error_header(status, message), nullptr)};
}

}  // namespace

JsonOutcome run_json_call(const JsonCall& call) {
  debug_log(kDebugKey, "Restful-cgi---------- %s %d\n", "run_json_call", __LINE__);
  // The length is checked before searching, so an overlong path is refused even when it holds the
  // prefix.
  if (call.script_path.size() > kApiPathMax) {
    platform::console("Restful-cgi API path is too long!\n");
    return error(kRspFailure, kNotFound);
  }
  const auto at = call.script_path.find(kPrefix);
  // A path that ends right after "restapi/" names no API.
  if (at == std::string_view::npos || at + kPrefix.size() == call.script_path.size()) {
    platform::console("Restful-cgi API path error!\n");
    return error(kRspFailure, kNotFound);
  }
  const std::string_view rest = call.script_path.substr(at + kPrefix.size()).substr(0, kApiPathMax);
  const auto slash = rest.find('/');
  // "restapi/mgmt/logout" gives feature "mgmt" and api "logout"; only the first slash splits, so
  // "a/b/c" gives api "b/c", and without a slash the api is empty.
  const std::string_view feature = rest.substr(0, slash);
  const std::string_view api = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  const RestApi* row = find_rest_api(feature, api);
  if (!row) return error(kRspFailure, kNotFound);

  // A row needs at least its access level; a guest is treated as level 0.
  if (row->access_level > call.login_level) {
    platform::console_printf("Restful------------------user_level=%d, apiAccessLevel=%d\n",
                             call.login_level, row->access_level);
    return error(kRspNoPermission, kNoPermission);
  }

  RspHeader header;
  JsonPtr payload(json_object_new_object());
  if (iequals(call.method, "get")) {
    if (!row->get) return error(kRspFailure, kNoMethod);
    // A GET handler returning nonzero sends its header without the payload.
    const bool ok = row->get(header, payload.get()) == 0;
    return {response_text(header, ok ? payload.get() : nullptr)};
  }
  // Any other method yields nullptr and the "not support" error.
  ChangeOperation change = iequals(call.method, "put")      ? row->put
                           : iequals(call.method, "post")   ? row->post
                           : iequals(call.method, "delete") ? row->del
                                                            : nullptr;
  if (!change) return error(kRspFailure, kNoMethod);
  const bool ok = change(header, payload.get(), call.request) == 0;
  // Change responses never carry the payload; change_ran tells the caller to commit or uncommit.
  return {response_text(header, nullptr), true, ok, row->action_flag};
}

int request_login_level() {
  const core::RequestContext& ctx = core::request();
  // A guest may read pages, never flash or change the administrator's settings.
  if (apply::is_guest_request(ctx)) return 0;
  return ctx.login_level;
}

// The first argument is ignored; the route comes from the request context.
void dispatch_json_request(std::string_view, std::FILE* out) {
  const core::RequestContext& ctx = core::request();
  const JsonOutcome outcome = run_json_call({.script_path = ctx.script_path,
                                             .method = ctx.method,
                                             .login_level = request_login_level(),
                                             .request = rest_state().request.get()});
  // Errors before a handler ran and all GET calls leave the configuration as it was.
  if (outcome.change_ran) {
    if (outcome.succeeded) {
      // The action flag is raised before the commit and only for a change that succeeded.
      if (outcome.action_flag != 0) apply::apply_state().raise(outcome.action_flag);
      core::config_commit();
    } else {
      core::config_uncommit();
    }
  }
  debug_log(kDebugKey, "Restful-cgi response: %s\n", outcome.text.c_str());
  std::fwrite(outcome.text.data(), 1, outcome.text.size(), out);
  // Flushing first sends the client its response before any apply action runs.
  std::fflush(out);
  // Only a change that succeeded can have raised an action.
  if (outcome.change_ran && outcome.succeeded) apply::run_apply_actions();
}

}  // namespace orvik::rest
