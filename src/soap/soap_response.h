// Every SOAP answer: status 200, the fixed header block, the envelope around
// the action's body. The outcome travels only in the ResponseCode element.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::soap {

// The envelope's head (five lines) and tail, whose lengths Content-Length
// counts beside the body.
inline constexpr std::string_view kEnvelopeHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<SOAP-ENV:Envelope\r\n"
    "   xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "   SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
    "<SOAP-ENV:Body>\r\n";
inline constexpr std::string_view kEnvelopeTail = "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
static_assert(kEnvelopeHead.size() == 212 && kEnvelopeTail.size() == 40);

// Names longer than this are never echoed into an answer.
inline constexpr std::size_t kEchoedNameMax = 127;

// Response codes shared by every service.
inline constexpr int kCodeOk = 0;
inline constexpr int kCodeRefused = 401;
inline constexpr int kCodeInvalid = 402;
inline constexpr int kCodeUnknown = 404;
inline constexpr int kCodeNotDone = 501;
inline constexpr int kCodeSessionsFull = 503;

// Writes the header block, the envelope around `body`, and flushes. With a
// cookie (only the answer to a successful SOAPLogin) the block carries
// "Set-Cookie: jwt_local=<cookie>".
void soap_respond(std::FILE* out, std::string_view body,
                  std::optional<std::string_view> cookie = std::nullopt);

// "<m:ACTIONResponse xmlns:m=...:service:SERVICE:1></m:ACTIONResponse>" and
// the code as three digits. A service or action name is echoed only when it
// is 1 to kEchoedNameMax characters of [A-Za-z0-9_]; otherwise (missing,
// or text a client made up) it stands as "".
std::string soap_code_body(std::string_view service, std::string_view action, int code);
void soap_respond_code(std::FILE* out, std::string_view service, std::string_view action, int code,
                       std::optional<std::string_view> cookie = std::nullopt);

// True for 1 to kEchoedNameMax characters of [A-Za-z0-9_].
bool is_plain_name(std::string_view name);

// The text with '<', '>', '&', '\'' and '"' written as entities, as a new
// string (the caller's text is never grown in place).
std::string xml_escape(std::string_view text);

}  // namespace orvik::soap
