/*
 * Captures whole answers in a memory stream and compares them byte for byte. It checks that
 * Content-Length counts exactly the bytes after the blank line and that the cookie line sits
 * between Server and that blank line. It also checks which names are echoed and what xml_escape
 * produces.
 */
#include "soap/soap_response.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace orvik::soap {
namespace {

// open_memstream, a POSIX call, makes buf and size current only once the stream is flushed or
// closed, so the text is copied after fclose and the buffer is released with free.
std::string captured(void (*write)(FILE*)) {
  char* buf = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buf, &size);
  write(out);
  fclose(out);
  std::string text(buf, size);
  free(buf);
  return text;
}

constexpr std::string_view kFinishedBody =
    "<m:ConfigurationFinishedResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
    "</m:ConfigurationFinishedResponse>\r\n<ResponseCode>000</ResponseCode>\r\n";

TEST(SoapResponse, ExactHeadEnvelopeAndLength) {
  std::string got = captured(
      [](FILE* out) { soap_respond_code(out, "DeviceConfig", "ConfigurationFinished", 0); });
  // 252 is the envelope head (212) plus the tail (40), the lengths the header's static_assert
  // pins.
  std::string expected =
      "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kFinishedBody.size() + 252) +
      "\r\nContent-Type: text/xml; charset=\"UTF-8\"\r\nServer: Linux/2.6.15 uhttpd/1.0.0 "
      "soap/1.0\r\n\r\n"
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SOAP-ENV:Envelope\r\n"
      "   xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "   SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
      "<SOAP-ENV:Body>\r\n" +
      std::string(kFinishedBody) + "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  EXPECT_EQ(got, expected);
  // Content-Length counts exactly the bytes after the header block.
  EXPECT_EQ(got.size() - got.find("\r\n\r\n") - 4, kFinishedBody.size() + 252);
}

TEST(SoapResponse, TheLoginAnswerCarriesTheCookie) {
  std::string got = captured(
      [](FILE* out) { soap_respond_code(out, "DeviceConfig", "SOAPLogin", 0, "a.b.c"); });
  EXPECT_NE(got.find("soap/1.0\r\nSet-Cookie: jwt_local=a.b.c\r\n\r\n<?xml"), std::string::npos) << got;
}

// In the second and third cases a quote, angle brackets, an empty service or a blank makes each
// name non-plain. Both names collapse to "", so the tag reads "<m:Response" and the namespace ends
// in "service::1".
TEST(SoapResponse, OnlyPlainNamesAreEchoed) {
  struct Case {
    std::string_view service, action, body;
  } cases[] = {
      {"WLANConfiguration", "Get5GInfo",
       "<m:Get5GInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WLANConfiguration:1\">"
       "</m:Get5GInfoResponse>\r\n<ResponseCode>404</ResponseCode>\r\n"},
      {"Device\"Config", "<script>",
       "<m:Response xmlns:m=\"urn:TARVONE-ROUTER:service::1\"></m:Response>\r\n"
       "<ResponseCode>404</ResponseCode>\r\n"},
      {"", "A b", "<m:Response xmlns:m=\"urn:TARVONE-ROUTER:service::1\"></m:Response>\r\n"
                  "<ResponseCode>404</ResponseCode>\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(soap_code_body(c.service, c.action, 404), c.body);
  // 127 characters pass and 128 fail, so the bound kEchoedNameMax is inclusive.
  EXPECT_TRUE(is_plain_name(std::string(kEchoedNameMax, 'a')));
  EXPECT_FALSE(is_plain_name(std::string(kEchoedNameMax + 1, 'a')));
  // A newline inside the name fails the character check.
  EXPECT_FALSE(is_plain_name("Get\nInfo"));
}

TEST(SoapResponse, XmlEscapeMakesANewText) {
  const std::string text = "<a href='x'>Tom & \"Jerry\"</a>";
  EXPECT_EQ(xml_escape(text), "&lt;a href=&apos;x&apos;&gt;Tom &amp; &quot;Jerry&quot;&lt;/a&gt;");
  // A text of 1,024 ampersands grows fivefold, with no buffer to outgrow.
  EXPECT_EQ(xml_escape(std::string(1024, '&')).size(), 5u * 1024);
  EXPECT_EQ(xml_escape("plain"), "plain");
}

}  // namespace
}  // namespace orvik::soap
