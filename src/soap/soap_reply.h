// The body of an action's answer with output elements: the opening tag, one
// line per element, the closing tag and the response code. The variants the
// app expects from some actions (four blanks before "xmlns", an element
// line indented by a tab, a response element named differently from the
// action) are options of the builder.
#pragma once

#include <string>
#include <string_view>

namespace orvik::soap {

enum class Opening {
  plain,        // "<m:NAMEResponse xmlns:m=..."
  wide,         // "<m:NAMEResponse    xmlns:m=..."
};

enum class Indent {
  blanks,  // four blanks
  tab,
};

class SoapReply {
 public:
  // `element` names the response element (usually the action); `service`
  // its namespace.
  SoapReply(std::string_view service, std::string_view element, Opening opening = Opening::plain);

  // One element line; the value is inserted as given (callers escape).
  SoapReply& line(std::string_view name, std::string_view value, Indent indent = Indent::blanks);
  SoapReply& line(std::string_view name, long long value, Indent indent = Indent::blanks);

  // The closing tag and the code as three digits.
  std::string finish(int code);

 private:
  std::string element_;
  std::string body_;
};

// An answer without elements, with the opening of the builder.
std::string soap_empty_reply(std::string_view service, std::string_view element, int code,
                             Opening opening = Opening::plain);

}  // namespace orvik::soap
