// Whether a forwarded or triggered port range is already in use by another
// host, judged from the connection tracker's scan file.
#pragma once

#include <string_view>

namespace orvik::apply {

// True when "/proc/net/ip_conntrack_scan" lists a connection of `protocol`
// ("TCP/UDP": any protocol; case ignored) on a port in start..end whose
// address is not `address`. A missing file means no conflict.
bool port_in_use(std::string_view protocol, int start, int end, std::string_view address);

// The row has been stored all the same; on a conflict the browser is sent
// to "port_fail.htm".
void note_port_conflict(std::string_view protocol, int start, int end, std::string_view address);

}  // namespace orvik::apply
