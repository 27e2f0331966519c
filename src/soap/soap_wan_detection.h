// The app's WAN connection-type detection (WANIPConnection's
// SetSmartWizardDetection).
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// No inputs. Runs the detection in this request and answers 000 with
// NewConnectionType: "Down" (no WAN link), "DHCP", "PPPoE", "Static"
// (nothing answered), "BigPond" or "PPTP".
void set_smart_wizard_detection(SoapCall& call);

}  // namespace orvik::soap
