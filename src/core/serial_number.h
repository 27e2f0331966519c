// The device's serial number, as the board tool reports it. It is a factor
// of password recovery, so it is read here, below every subsystem that needs
// it, and never written to a page by this helper.
#pragma once

#include <optional>
#include <string>

namespace orvik::core {

// The cached "/tmp/Seria_Number", else "boardinfo -r sn" (then cached);
// nullopt when the command cannot be started.
std::optional<std::string> serial_number();

}  // namespace orvik::core
