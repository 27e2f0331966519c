/*
 * Defers the in-use check to the connection-tracker lookup; on a conflict it only sets the result
 * page, and the stored row is kept.
 */
#include "apply/lists/port_conflict.h"

#include "core/request_context.h"
#include "template/state/state_conntrack.h"

namespace orvik::apply {

bool port_in_use(std::string_view protocol, int start, int end, std::string_view address) {
  return template_::port_in_use_by_other(protocol, start, end, address);
}

void note_port_conflict(std::string_view protocol, int start, int end, std::string_view address) {
  if (port_in_use(protocol, start, end, address)) core::request().result_page = "port_fail.htm";
}

}  // namespace orvik::apply
