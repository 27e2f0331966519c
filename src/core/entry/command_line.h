// The maintenance options of orvik-cgi.
#pragma once

#include <optional>
#include <string>

namespace orvik::core {

// Parses "csih" and the long options and runs at most one mode
// (-c before -s before -i); returns the exit status, or -1 when no
// option was given and the program serves a request instead.
int run_command_line(int argc, char** argv);

// The serial number: the cached "/tmp/Seria_Number", else "boardinfo -r sn"
// (then cached); nullopt when the command cannot be started.
std::optional<std::string> serial_number();

}  // namespace orvik::core
