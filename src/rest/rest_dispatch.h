// The JSON interface's dispatcher: finds the API of the request path, checks
// its access level, runs the operation of the method and writes the answer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "rest/json_value.h"

namespace orvik::rest {

inline constexpr std::size_t kApiPathMax = 255;

struct JsonCall {
  std::string_view script_path;
  std::string_view method;
  int login_level;
  json_object* request;  // null: no request object
};

struct JsonOutcome {
  std::string text;          // the answer
  bool change_ran = false;   // a PUT, POST or DELETE operation ran
  bool succeeded = false;    // and returned success
  int action_flag = 0;       // the row's flag, 0 for none
};

// The whole call without side effects beyond the operation's own: the
// caller commits and starts the action runner.
JsonOutcome run_json_call(const JsonCall& call);

// The login level the request's APIs are judged by: the gate's level, but
// only for a request that passed the gate in this process, and never a
// guest's.
int request_login_level();

// Output handler of the "restapi/" row.
void dispatch_json_request(std::string_view page, std::FILE* out);

}  // namespace orvik::rest
