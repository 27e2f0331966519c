/*
 * Keeps the binding of a recovery in a small file whose first line is "1" and whose second line is
 * the client key, and tells whether recovery is set up at all. recovery_client normalises the
 * request's MAC or address, and both bind_recovery_to_caller and recovery_owner go through it, so
 * a client compares equal to itself. end_recovery removes the file.
 */
#include "auth/recovery_state.h"

#include <unistd.h>

#include <string_view>

#include "auth/login_files.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/status_files.h"
#include "platform/paths.h"

namespace orvik::auth {
namespace {

constexpr std::size_t kClientKeyMax = 63;
// Room for the flag line and a key of at most kClientKeyMax characters, each with its newline: 2 ×
// 64 = 128 bytes; anything longer is cut off when the file is read.
constexpr std::size_t kMatchedFileMax = 2 * (kClientKeyMax + 1);

// A question number from 1 to `last`, written as one digit.
bool is_question(std::string_view value, char last) {
  return value.size() == 1 && value[0] >= '1' && value[0] <= last;
}

bool key_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
         c == '.' || c == '_' || c == '-';
}

}  // namespace

bool recovery_available() {
  if (!core::config_match("enable_password_recovery", "1")) return false;
  for (std::string_view key : {"PWD_question1", "PWD_question2", "PWD_answer1", "PWD_answer2"})
    if (core::config_get(key).empty()) return false;
  return is_question(core::config_get("PWD_question1"), '9') &&
         is_question(core::config_get("PWD_question2"), '8');
}

std::string recovery_client() {
  const core::RequestContext& ctx = core::request();
  std::string key = ctx.client_mac.empty() ? ctx.client_address : ctx.client_mac;
  if (key.size() > kClientKeyMax) key.resize(kClientKeyMax);
  for (char& c : key) {
    // Letters are folded before the character check, so "AA:BB" and "aa:bb" name one client;
    // "fe80::1%eth0" becomes "fe80::1_eth0".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!key_char(c)) c = '_';
  }
  return key;
}

void bind_recovery_to_caller() {
  replace_text_file(kMatchedSnFile, "1\n" + recovery_client() + "\n");
}

RecoveryOwner recovery_owner() {
  std::string text = core::read_file_head(kMatchedSnFile, kMatchedFileMax).value_or("");
  std::string_view rest(text);
  std::size_t eol = rest.find('\n');
  std::string_view flag = rest.substr(0, eol);
  // A flag line ending in CRLF still reads as "1".
  if (flag.ends_with('\r')) flag.remove_suffix(1);
  if (flag != "1") return RecoveryOwner::none;
  std::string_view owner = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
  owner = owner.substr(0, owner.find('\n'));
  // A "1" without a client (written by an older program) belongs to nobody
  // who could prove it.
  return !owner.empty() && owner == recovery_client() ? RecoveryOwner::caller : RecoveryOwner::other;
}

void end_recovery() {
  std::string path = platform::host_path(kMatchedSnFile);
  // A host path that is empty, or a file that is already gone, leaves nothing to do; the result of
  // unlink is not checked.
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace orvik::auth
