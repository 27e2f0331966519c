/*
 * Builds the answer of a JSON call. The set_rsp_header forms fill an RspHeader, choosing the wait
 * and texts by status, and error_header makes the dispatcher's refusals. response_text then turns
 * a header and an optional payload into the text of the top-level object.
 */
#include "rest/rest_response.h"

namespace orvik::rest {
namespace {

json_object* text_value(std::string_view text) {
  return json_object_new_string_len(text.data(), static_cast<int>(text.size()));
}

}  // namespace

// A nonzero status forces the wait to 0 and selects the failure texts, while the reboot flag is
// kept for any status. Texts are cut to kMessageMax and kXlationIdMax characters.
void set_rsp_header(RspHeader& header, int status, int wait, std::string_view success_message,
                    std::string_view success_id, std::string_view failure_message,
                    std::string_view failure_id, int reboot) {
  const bool ok = status == kRspSuccess;
  header.status = status;
  header.max_wait_time = ok ? wait : 0;
  header.reboot_flag = reboot;
  header.message = std::string((ok ? success_message : failure_message).substr(0, kMessageMax));
  header.xlation_id = std::string((ok ? success_id : failure_id).substr(0, kXlationIdMax));
}

void set_rsp_header(RspHeader& header, int status, int wait, int reboot) {
  set_rsp_header(header, status, wait, kSuccessMessage, "", kFailureMessage, "", reboot);
}

// Its success texts are empty, so a message appears only with a nonzero status.
RspHeader error_header(int status, std::string_view message) {
  RspHeader header;
  set_rsp_header(header, status, 0, "", "", message, "", 0);
  return header;
}

// Header members are added in the order the client sees them.
std::string response_text(const RspHeader& header, json_object* payload) {
  JsonPtr top(json_object_new_object());
  json_object* h = json_object_new_object();
  json_object_object_add(h, "status", json_object_new_int(header.status));
  json_object_object_add(h, "rebootFlag", json_object_new_int(header.reboot_flag));
  json_object_object_add(h, "maxWaitTime", json_object_new_int(header.max_wait_time));
  json_object_object_add(h, "message", text_value(header.message));
  json_object_object_add(h, "rspXlationId", text_value(header.xlation_id));
  json_object_object_add(top.get(), "rspHeader", h);
  // json_object_get takes a reference, so releasing top does not free the caller's payload.
  if (payload) json_object_object_add(top.get(), "rspPayload", json_object_get(payload));
  // The text belongs to top and is copied into the returned std::string before top is released.
  return json_object_to_json_string(top.get());
}

}  // namespace orvik::rest
