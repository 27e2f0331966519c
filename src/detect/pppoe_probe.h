// The PPPoE discovery probe: PADI, PADO, PADR, PADS on the WAN interface,
// then a PADT so that no session stays open on the concentrator. Runs in a
// child process of the detection; every step is told on the console.
#pragma once

namespace orvik::detect {

// 1 when discovery ended with a PADS, else 0.
int probe_pppoe();

}  // namespace orvik::detect
