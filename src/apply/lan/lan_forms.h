// The forms of the router's own side of the network: the LAN address and
// DHCP server, IP/MAC binding and the device name.
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

void lan_form(FieldList fields, int action);
void ipmac_form(FieldList fields, int action);
void edit_devname_form(FieldList fields, int action);

// A WDS repeater link is up on a radio that is on; the LAN address is then
// also the repeater's.
bool wds_repeater_active();

}  // namespace orvik::apply
