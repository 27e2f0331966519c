// The work done in the operation runner's child, one function per kind.
#pragma once

namespace orvik::maint {

// Runs operation `op` to its end in the current (child) process.
void run_operation_work(int op, bool wait_for_ppp, bool wait_for_bigpond);

// The speed test: the client run, its figures read back and stored.
void run_speed_test();

// Empties the two system log files and notes the clearing in the log.
void clear_system_log();

}  // namespace orvik::maint
