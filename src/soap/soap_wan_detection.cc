#include "soap/soap_wan_detection.h"

#include <string>
#include <string_view>

#include "detect/wan_detection.h"
#include "soap/soap_response.h"

namespace orvik::soap {

void set_smart_wizard_detection(SoapCall& call) {
  // The app waits for this answer: the detection runs here, not in a child.
  const std::string_view type = detect::detect_wan_type_name();
  std::string body =
      "<m:SetSmartWizardDetectionResponse xmlns:m=\"urn:TARVONE-ROUTER:service:WANIPConnection:1\">"
      "    <NewConnectionType>";
  body.append(type);
  body.append(
      "</NewConnectionType>\r\n"
      "</m:SetSmartWizardDetectionResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  soap_respond(call.out, body);
}

}  // namespace orvik::soap
