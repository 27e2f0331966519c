// The one per-request record of plain request facts. Every request is one
// process, so this is the process-wide state that every subsystem reads.
// State that belongs to one subsystem (the page language, a form's action
// flags) lives in that subsystem, beside the code that owns it.
#pragma once

#include <optional>
#include <string>

namespace orvik::core {

// Fixed limits of the record's texts.
inline constexpr std::size_t kAcceptLanguageMax = 127;
inline constexpr std::size_t kClientMacMax = 31;
inline constexpr std::size_t kDeviceIdMax = 255;
inline constexpr std::size_t kFormTokenMax = 31;
inline constexpr std::size_t kSettingCopyMax = 63;

// The background operation child this process started last, and the
// uptime at its start.
struct OperationChild {
  int pid = 0;
  long started = 0;
};

struct RequestContext {
  // From the CGI environment (entry point), possibly replaced by the dispatcher.
  std::string script_path;
  std::optional<std::string> query;  // absent is not the same as empty
  std::string method;

  std::string client_address;
  std::string host;                          // "" when absent
  std::optional<std::string> authorization;
  long long body_length = 0;                 // counted down by body readers
  std::string accepted_language;             // at most 127 characters
  std::string client_mac;                    // at most 31 characters, "" when unknown
  std::string client_interface;              // at most 31 characters
  std::string device_id;                     // MAC + User-Agent, [A-Za-z0-9_] only
  std::string device_marker_path;            // "/tmp/" + device_id

  bool soap_request = false;
  std::optional<std::string> soap_service;
  std::optional<std::string> soap_action;

  bool foreign_request = false;
  std::string effective_port;
  std::string form_token;                    // at most 31 characters
  std::string progress_mark;                 // at most 31 characters
  bool rest_request = false;
  // 3 only once the login gate accepted this request's credentials; a
  // request the gate never saw keeps 0.
  int login_level = 0;
  int status_override = 200;
  bool request_rejected = false;
  std::optional<std::string> result_page;
  std::optional<std::string> result_wait;
  int soap_config_state = 2;
  int background_op = 0;                     // the pending background operation
  OperationChild operation_child;
  // True while this process holds the login-state lock, so that the login
  // functions, which take it themselves, can call one another (auth/login_lock.h).
  bool login_state_locked = false;

  // Settings cached once per process because the dispatcher needs them
  // before any handler runs; a storage handler that changes them refreshes them.
  bool shares_lan_allowed = false;       // usb_enableHTTP is "0"
  bool shares_internet_allowed = false;  // usb_enableHvia is "0"
  std::string shares_internet_port;      // usb_HTTP_via_port, 63 characters
  bool remote_enabled = false;           // remote_endis is "1"
  std::string remote_port;               // remote_port, 63 characters
};

// The process's request record.
RequestContext& request();

// Reads the five cached settings into the record.
void cache_share_and_remote_settings(RequestContext& ctx);

}  // namespace orvik::core
