/*
 * Writes every SOAP answer as an HTTP/1.0 200 reply with a fixed header block and the envelope
 * around a body, and builds the bodies that carry only a response code. Service and action names
 * taken from a request pass through is_plain_name before they are echoed, and xml_escape turns
 * markup characters in other text into entities.
 */
#include "soap/soap_response.h"

#include <array>

namespace orvik::soap {
namespace {

struct XmlEscape {
  char c;
  std::string_view entity;
};
constexpr std::array<XmlEscape, 5> kXmlEscapes{{
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'&', "&amp;"},
    {'\'', "&apos;"},
    {'"', "&quot;"},
}};

// A name that is not plain becomes the empty string, so "<script>" is echoed as "".
std::string_view echoed(std::string_view name) { return is_plain_name(name) ? name : ""; }

}  // namespace

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > kEchoedNameMax) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void soap_respond(std::FILE* out, std::string_view body, std::optional<std::string_view> cookie) {
  // Content-Length adds the 252 bytes of envelope head and tail to the body, so a 100-byte body
  // announces 352.
  std::fprintf(out,
               "HTTP/1.0 200 OK\r\nContent-Length: %zu\r\nContent-Type: text/xml; "
               "charset=\"UTF-8\"\r\nServer: Linux/2.6.15 uhttpd/1.0.0 soap/1.0\r\n",
               body.size() + kEnvelopeHead.size() + kEnvelopeTail.size());
  // %.*s takes its length from the view, so the cookie needs no terminating NUL.
  if (cookie)
    std::fprintf(out, "Set-Cookie: jwt_local=%.*s\r\n", static_cast<int>(cookie->size()),
                 cookie->data());
  std::fputs("\r\n", out);
  std::fwrite(kEnvelopeHead.data(), 1, kEnvelopeHead.size(), out);
  std::fwrite(body.data(), 1, body.size(), out);
  std::fwrite(kEnvelopeTail.data(), 1, kEnvelopeTail.size(), out);
  std::fflush(out);
}

std::string soap_code_body(std::string_view service, std::string_view action, int code) {
  std::string_view a = echoed(action);
  std::string_view s = echoed(service);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", code);
  std::string body = "<m:";
  body.append(a).append("Response xmlns:m=\"urn:TARVONE-ROUTER:service:").append(s);
  body.append(":1\"></m:").append(a).append("Response>\r\n<ResponseCode>").append(digits);
  body.append("</ResponseCode>\r\n");
  return body;
}

void soap_respond_code(std::FILE* out, std::string_view service, std::string_view action, int code,
                       std::optional<std::string_view> cookie) {
  soap_respond(out, soap_code_body(service, action, code), cookie);
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    std::string_view entity;
    // There is no break, so all five entries are scanned; their characters differ, so at most one
    // matches. '&' is escaped too, so "&amp;" becomes "&amp;amp;".
    for (const XmlEscape& e : kXmlEscapes)
      if (e.c == c) entity = e.entity;
    if (entity.empty())
      out += c;
    else
      out += entity;
  }
  return out;
}

}  // namespace orvik::soap
