// The state of a password recovery between its requests: whether recovery
// is set up, and the matched serial number in "/tmp/matched_sn", bound to the
// client that typed it. Its first line is "1" while a recovery is under way;
// the second names the client (its MAC, or its address when the MAC is
// unknown), so that no other client can answer the questions or see the
// result. Any 401 challenge removes the file.
#pragma once

#include <string>

namespace orvik::auth {

// `enable_password_recovery` "1", both questions and answers set, question
// numbers 1-9 and 1-8.
bool recovery_available();

// The request's client as a recovery names it: the MAC when known, else the
// address; only [0-9A-Za-z:._-], other characters replaced by '_'.
std::string recovery_client();

// A recovery under way for the request's client (any other client's ends).
void bind_recovery_to_caller();

enum class RecoveryOwner {
  none,    // no serial number matched
  caller,  // matched by the request's client
  other,   // matched by another client
};
RecoveryOwner recovery_owner();

// The recovery is over (result page shown to its client).
void end_recovery();

}  // namespace orvik::auth
