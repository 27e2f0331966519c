// The firmware region written by the device's start-up.
#pragma once

namespace orvik::template_ {

// True when the first line of /tmp/firmware_region is empty or a region
// that has a folder on the update server; false for any other code or when
// the file cannot be read.
bool region_is_known();

}  // namespace orvik::template_
