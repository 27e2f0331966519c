// The USB and SATA lights of the front panel.
#pragma once

namespace orvik::storage {

// Switches the storage lights off when nothing is mounted under /tmp/mnt;
// leaves them alone otherwise, and when the folder cannot be read (that is
// reported on the console).
void storage_lights_off_when_unmounted();

}  // namespace orvik::storage
