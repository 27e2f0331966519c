/*
 * Builds an action's answer body as one growing string: the constructor writes the opening tag,
 * each line call appends one element, and finish closes the tag, adds the three-digit response
 * code and hands the string out.
 */
#include "soap/soap_reply.h"

#include <cstdio>

namespace orvik::soap {

SoapReply::SoapReply(std::string_view service, std::string_view element, Opening opening)
    : element_(element) {
  body_ = "<m:";
  body_.append(element).append("Response");
  // Wide puts four blanks before xmlns. The opening tag gets no line break, so the first element
  // line follows it on the same line.
  body_.append(opening == Opening::wide ? "    " : " ");
  body_.append("xmlns:m=\"urn:TARVONE-ROUTER:service:").append(service).append(":1\">");
}

SoapReply& SoapReply::line(std::string_view name, std::string_view value, Indent indent) {
  body_.append(indent == Indent::tab ? "\t" : "    ");
  body_.append("<").append(name).append(">").append(value);
  body_.append("</").append(name).append(">\r\n");
  return *this;
}

SoapReply& SoapReply::line(std::string_view name, long long value, Indent indent) {
  return line(name, std::to_string(value), indent);
}

std::string SoapReply::finish(int code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", code);
  body_.append("</m:").append(element_).append("Response>\r\n<ResponseCode>");
  body_.append(digits).append("</ResponseCode>\r\n");
  // The body is moved out, leaving the builder's string moved-from, so finish is meant to be the
  // builder's last call.
  return std::move(body_);
}

std::string soap_empty_reply(std::string_view service, std::string_view element, int code, Opening opening) {
  return SoapReply(service, element, opening).finish(code);
}

}  // namespace orvik::soap
