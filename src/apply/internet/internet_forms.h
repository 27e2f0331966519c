// The Internet settings forms: the connection types (DHCP or fixed address,
// PPPoE, PPTP, L2TP), the WAN options, connect and disconnect, and the
// connection test.
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

void ether_form(FieldList fields, int action);
void pppoe_form(FieldList fields, int action);
void pptp_form(FieldList fields, int action);
void l2tp_form(FieldList fields, int action);
void mulpppoe_form(FieldList fields, int action);
// The nine IPv6 forms share one handler; the submit flag picks the form.
void ipv6_form(FieldList fields, int action);
void wan_options_form(FieldList fields, int action);
void connect_status_form(FieldList fields, int action);
void ping_form(FieldList fields, int action);

}  // namespace orvik::apply
