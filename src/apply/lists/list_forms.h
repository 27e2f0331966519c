// The settings forms that add, choose, rewrite and delete rows of the
// numbered lists, one family per file. Each is an apply-table handler.
#pragma once

#include "apply/form_fields.h"

namespace orvik::apply {

// Port forwarding, one row per submission (forwarding.cc).
void forwarding_add(FieldList fields, int action);
void forwarding_hidden_add(FieldList fields, int action);
void forwarding_editnum(FieldList fields, int action);
void forwarding_del(FieldList fields, int action);
void forwarding_edit(FieldList fields, int action);

// Port forwarding, range groups (forwarding_range.cc).
void forwarding_add_range(FieldList fields, int action);
void forwarding_editnum_range(FieldList fields, int action);
void forwarding_del_range(FieldList fields, int action);
void forwarding_edit_range(FieldList fields, int action);

// Port triggering (triggering.cc).
void triggering_add(FieldList fields, int action);
void triggering_editnum(FieldList fields, int action);
void triggering_edit(FieldList fields, int action);
void triggering_del(FieldList fields, int action);
void triggering_apply(FieldList fields, int action);

// Blocked services and sites (blocked_services.cc).
void block_services_add(FieldList fields, int action);
void block_services_editnum(FieldList fields, int action);
void block_services_edit(FieldList fields, int action);
void block_services_del(FieldList fields, int action);
void block_services_apply(FieldList fields, int action);
void block_sites(FieldList fields, int action);

// Second PPPoE session policies (pppoe_policies.cc).
void mulpppoe_add(FieldList fields, int action);
void mulpppoe_addnum(FieldList fields, int action);
void mulpppoe_editnum(FieldList fields, int action);
void mulpppoe_edit(FieldList fields, int action);
void mulpppoe_del(FieldList fields, int action);

// Static routes (static_routes.cc).
void st_router_add(FieldList fields, int action);
void st_router_del(FieldList fields, int action);
void st_router_editnum(FieldList fields, int action);
void st_router_edit(FieldList fields, int action);

// Address reservations (reservations.cc).
void reservation_add(FieldList fields, int action);
void reservation_editnum(FieldList fields, int action);
void reservation_edit(FieldList fields, int action);
void reservation_del(FieldList fields, int action);

// Wireless access list (access_list.cc).
void wlacl_add(FieldList fields, int action);
void wlacl_editnum(FieldList fields, int action);
void wlacl_edit(FieldList fields, int action);
void wlacl_del(FieldList fields, int action);

// VLAN tags and IPTV ports (vlan_tags.cc).
void apply_vlan(FieldList fields, int action);
void vlan_add(FieldList fields, int action);
void apply_vlan_add(FieldList fields, int action);
void vlan_edit(FieldList fields, int action);
void apply_vlan_edit(FieldList fields, int action);
void vlan_delete(FieldList fields, int action);
void apply_iptv_edit(FieldList fields, int action);
void disable_vlan_iptv(FieldList fields, int action);

}  // namespace orvik::apply
