// The answer of a JSON call: the response header every operation fills
// once, and the top-level object with `rspHeader` and, for a read that
// succeeded, `rspPayload`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rest/json_value.h"

namespace orvik::rest {

inline constexpr std::size_t kMessageMax = 255;
inline constexpr std::size_t kXlationIdMax = 127;

// Values of `status`.
enum RspStatus : int { kRspSuccess = 0, kRspFailure = 1, kRspNoPermission = 3 };

// The messages every operation passes.
inline constexpr std::string_view kSuccessMessage = "success";
inline constexpr std::string_view kFailureMessage = "failed";

struct RspHeader {
  int status = kRspSuccess;
  int reboot_flag = 0;
  int max_wait_time = 0;
  std::string message;
  std::string xlation_id;
};

// Fills the header: the wait and the success texts apply only to status 0.
void set_rsp_header(RspHeader& header, int status, int wait, std::string_view success_message,
                    std::string_view success_id, std::string_view failure_message,
                    std::string_view failure_id, int reboot);

// The header of the operations: "success" or "failed", empty ids.
void set_rsp_header(RspHeader& header, int status, int wait, int reboot = 0);

// An error answer of the dispatcher: no wait, no reboot, no payload.
RspHeader error_header(int status, std::string_view message);

// The top-level object as text in the library's default format; `payload`
// (may be null) is added as `rspPayload` when given.
std::string response_text(const RspHeader& header, json_object* payload);

}  // namespace orvik::rest
