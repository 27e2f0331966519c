// Every response of the web side is built from these writers: the header
// block, the error page, and a few fixed pages that move the browser on or
// tell the user something before any template runs. Bodies are streamed;
// there is no Content-Length and the process exit closes the connection.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <optional>
#include <string_view>

namespace orvik::core {

// Block N of the routing table: no caching.
inline constexpr std::string_view kNoCacheHeaders =
    "Cache-Control: no-cache\r\nPragma: no-cache\r\nExpires: 0\r\nX-Frame-Options: SAMEORIGIN";

void send_headers(std::FILE* out, int status, std::string_view reason,
                  std::optional<std::string_view> extra_headers,
                  std::optional<std::string_view> content_type);

// The message and title are texts, not language keys; a missing title reads
// "<code> <reason>".
void send_error_page(std::FILE* out, int status, std::string_view reason,
                     std::optional<std::string_view> title, std::string_view message);

// The dispatcher's error pages with their language strings.
void send_bad_request(std::FILE* out);                 // 400 error400 / bad_file
void send_not_found(std::FILE* out);                   // 404 not_found / bad_file
void send_method_not_implemented(std::FILE* out);      // 501 not_implemented / method_not_implemented
void send_not_implemented(std::FILE* out);             // 501 not_implemented / not_implemented

enum class RedirectTarget { index_page, multi_login, guest_multi_login, recovery_start };
void send_redirect_page(std::FILE* out, RedirectTarget target);

void send_logout_wait_page(std::FILE* out, std::string_view target, long delay_ms);
void send_no_shares_page(std::FILE* out);
void send_traffic_warning_page(std::FILE* out);

enum class ConflictForm { framed, redirect };
// Writes the page and sets `toppic`; the caller ends the login and commits.
void send_conflict_page(std::FILE* out, ConflictForm form);

// The Date header's text for a time.
std::string http_date(std::time_t t);

// The Content-Language token of an Accept-Language text ("" when none).
std::string_view content_language_token(std::string_view accepted);

}  // namespace orvik::core
