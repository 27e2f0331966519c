// Whether the program may act on the kernel's network interfaces and open
// raw packet sockets. On the device it always may. In the sandbox only when
// the root holds sim/real-network and the process runs in a network
// namespace other than the machine's own: tests create such a namespace with
// a veth pair and real peers, and nothing ever reaches the host's interfaces.
#pragma once

namespace orvik::platform {

bool real_network();

}  // namespace orvik::platform
