/*
 * Checks a form request before its fields are read. A page name first gets a length check, then is
 * split at its first '?': the part before must hold only name characters, and the part after only
 * query characters. A guest request is one whose Basic credentials decode and are not an
 * administrator attempt.
 */
#include "apply/request_checks.h"

#include "auth/credentials.h"

namespace orvik::apply {
namespace {

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_name_char(char c) { return is_alnum(c) || c == '_' || c == '.' || c == '/' || c == '-'; }
bool is_query_char(char c) {
  return is_alnum(c) || c == '_' || c == '=' || c == '&' || c == '.' || c == '-';
}

}  // namespace

bool is_acceptable_page_name(std::string_view page) {
  if (page.size() > kRequestedPageMax) return false;
  // '?' is not a query character, so a second '?' ("/a.htm?x=1?y") is refused; the empty name
  // passes because both loops find nothing.
  const auto question = page.find('?');
  std::string_view name = page.substr(0, question);
  for (char c : name)
    if (!is_name_char(c)) return false;
  if (question == std::string_view::npos) return true;
  for (char c : page.substr(question + 1))
    if (!is_query_char(c)) return false;
  return true;
}

bool is_guest_request(const core::RequestContext& ctx) {
  // A missing header, a scheme other than Basic or credentials that do not decode all count as not
  // a guest.
  if (!ctx.authorization || !auth::is_basic(*ctx.authorization)) return false;
  auto decoded = auth::decode_credentials(*ctx.authorization);
  if (!decoded) return false;
  return !auth::is_admin_attempt(*decoded);
}

}  // namespace orvik::apply
