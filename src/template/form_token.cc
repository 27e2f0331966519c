#include "template/form_token.h"

#include <unistd.h>

#include <cstddef>

#include "core/config.h"
#include "core/request_context.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/random.h"

namespace orvik::template_ {
namespace {

constexpr std::size_t kTokenLengthChoices = kTokenDigitsMax - kTokenDigitsMin + 1;
constexpr std::string_view kProgressMarkerDir = "/tmp/";

// Removes the progress marker file named by a previous token. Only a text of
// the token form names one: a store value of any other shape never becomes a
// path under /tmp.
void remove_progress_marker(std::string_view old_token) {
  if (!is_token_form(old_token)) return;
  std::string path = platform::host_path(std::string(kProgressMarkerDir) + std::string(old_token));
  if (!path.empty()) ::unlink(path.c_str());
}

// Compares in a time that does not depend on where the texts differ: both
// are looked at over the longest token a request may carry.
bool tokens_equal(std::string_view stored, std::string_view given) {
  unsigned diff = stored.size() == given.size() ? 0u : 1u;
  for (std::size_t i = 0; i <= core::kFormTokenMax; ++i) {
    unsigned char a = i < stored.size() ? static_cast<unsigned char>(stored[i]) : 0;
    unsigned char b = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= static_cast<unsigned>(a ^ b);
  }
  return diff == 0;
}

// A value for a console line: control characters shown as '?', so that a
// posted form key or token can never forge a line.
std::string console_safe(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return text;
}

}  // namespace

std::string token_from_draws(const TokenDraws& draws) {
  std::size_t length = kTokenDigitsMin + draws[0] % kTokenLengthChoices;
  std::string token(length, '0');
  for (std::size_t i = 0; i < length; ++i) token[i] = static_cast<char>('0' + draws[1 + i] % 10);
  return token;
}

std::string issue_form_timestamp(std::string_view form_key) {
  TokenDraws draws;
  if (!platform::fill_random(draws.data(), sizeof draws)) {
    platform::console("form token: the random source failed");
    return {};
  }
  std::string token = token_from_draws(draws);
  remove_progress_marker(core::config_get(form_key));
  core::config_set(kLastTokenKey, token);
  core::config_set(form_key, token);
  return token;
}

int check_form_timestamp(std::string_view form_key) {
  core::RequestContext& ctx = core::request();
  if (ctx.form_token.empty()) {
    platform::console_printf("ERROR: timestamp for:%s is NULL", console_safe(form_key).c_str());
    ctx.request_rejected = true;
    return kTokenRejected;
  }
  std::string stored(core::config_get(form_key));
  const bool stored_is_token = is_token_form(stored);
  if (stored_is_token && tokens_equal(stored, ctx.form_token)) {
    if (form_key != kBackupSaveKey) core::config_unset(form_key);
    return kTokenAccepted;
  }
  // The form key comes from the post: when it names a setting that is not a
  // token (a password, say) its value must not reach the console.
  platform::console_printf("ERROR: timestamp is not matched. t1:%s t2:%s\n",
                           stored_is_token ? stored.c_str() : "",
                           console_safe(ctx.form_token).c_str());
  ctx.request_rejected = true;
  return kTokenRejected;
}

}  // namespace orvik::template_
