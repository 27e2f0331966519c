// "mgmt" account APIs: logging out and the administrator's name.
#include "auth/session.h"
#include "core/config.h"
#include "rest/rest_apis.h"

namespace orvik::rest {

// Ends the session through auth::logout_with_notice and reports success; payload and request are
// not used.
int put_logout(RspHeader& header, json_object*, json_object*) {
  auth::logout_with_notice();
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

int get_user_name(RspHeader& header, json_object* payload) {
  const std::string_view user = core::config_get("http_username");
  // The length is passed explicitly because the string_view need not end in a NUL.
  json_object_object_add(payload, "user",
                         json_object_new_string_len(user.data(), static_cast<int>(user.size())));
  set_rsp_header(header, kRspSuccess, 0);
  return 0;
}

}  // namespace orvik::rest
