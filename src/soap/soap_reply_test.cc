/*
 * Checks the builder's exact bytes for element lines, the tab indent and the wide opening of an
 * answer without elements.
 */
#include "soap/soap_reply.h"

#include <gtest/gtest.h>

namespace orvik::soap {
namespace {

TEST(SoapReply, ElementLinesAndTheVariantsTheAppExpects) {
  // The integer overload writes 0 as "0", and the first element line follows the opening tag with
  // no line break between them.
  EXPECT_EQ(SoapReply("DeviceConfig", "GetTimeZoneInfo")
                .line("NewTimeZone", "+8")
                .line("NewDaylightSaving", 0)
                .finish(0),
            "<m:GetTimeZoneInfoResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
            "    <NewTimeZone>+8</NewTimeZone>\r\n    <NewDaylightSaving>0</NewDaylightSaving>\r\n"
            "</m:GetTimeZoneInfoResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  EXPECT_EQ(SoapReply("DeviceConfig", "GetTrafficMeterEnabled").line("NewTrafficMeterEnable", "1", Indent::tab).finish(0),
            "<m:GetTrafficMeterEnabledResponse xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\">"
            "\t<NewTrafficMeterEnable>1</NewTrafficMeterEnable>\r\n"
            "</m:GetTrafficMeterEnabledResponse>\r\n<ResponseCode>000</ResponseCode>\r\n");
  // With no lines the closing tag directly follows the opening tag, and 402 prints unpadded
  // because it already has three digits.
  EXPECT_EQ(soap_empty_reply("DeviceConfig", "Reboot", 402, Opening::wide),
            "<m:RebootResponse    xmlns:m=\"urn:TARVONE-ROUTER:service:DeviceConfig:1\"></m:RebootResponse>\r\n"
            "<ResponseCode>402</ResponseCode>\r\n");
}

}  // namespace
}  // namespace orvik::soap
