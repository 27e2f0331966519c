// The maintenance options of orvik-cgi.
#pragma once

namespace orvik::core {

// Parses "csih" and the long options and runs at most one mode
// (-c before -s before -i); returns the exit status, or -1 when no
// option was given and the program serves a request instead.
int run_command_line(int argc, char** argv);

}  // namespace orvik::core
