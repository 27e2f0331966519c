/*
 * Tests count_processes against a shell script standing in for the device, which prints a chosen
 * output and exits with a chosen status. The log of commands it was asked to run shows what was,
 * and was not, run.
 */
#include "core/text/processes.h"

#include <filesystem>

#include "core/text/text_test_sandbox.h"

namespace orvik::core {
namespace {

class CountProcesses : public testing::TextSandbox {
 protected:
  // A simulator that answers every command with the given output and status.
  void simulate_output(const std::string& output, int status = 0) {
    // The script prints sim/output and exits with the given status; owner_all lets it be executed.
    write_host_file("/sim/output", output);
    write_host_file("/sim/device",
                    "#!/bin/sh\ncat sim/output\nexit " + std::to_string(status) + "\n");
    std::filesystem::permissions(host("/sim/device"), std::filesystem::perms::owner_all);
  }
};

TEST_F(CountProcesses, ComparesTheCountWithTheMinimum) {
  struct Row {
    std::string output;
    int minimum;
    bool running;
  };
  // A minimum of 0 is met even by "0". Empty output has no lines, and "many" has no number, so
  // both are false.
  const Row rows[] = {
      {"3\n", 3, true},
      {"3\n", 4, false},
      {"  5\n", 5, true},
      {"0\n", 1, false},
      {"0\n", 0, true},
      {"grep: warning\n2\n", 2, true},
      {"", 1, false},
      {"many\n", 1, false},
  };
  for (const Row& row : rows) {
    simulate_output(row.output);
    EXPECT_EQ(count_processes("ookla", row.minimum), row.running)
        << "'" << row.output << "' >= " << row.minimum;
  }
  // The exact command line must reach the runner.
  EXPECT_NE(read_host_file("/sim/commands.log").find("read\tps | grep -c ookla\n"),
            std::string::npos);
}

TEST_F(CountProcesses, NothingCountsWhenTheCommandCannotStart) {
  // With exit status 127 the "9" in the output is not counted.
  simulate_output("9\n", 127);
  EXPECT_FALSE(count_processes("ookla", 1));
}

TEST_F(CountProcesses, NamesTheShellWouldReadAreRefused) {
  // The output "9" would pass, so any true here would mean a refused name was run.
  simulate_output("9\n");
  for (const char* name : {"", "a;reboot", "$(id)", "a b", "-v", "x|y", "a`b`"})
    EXPECT_FALSE(count_processes(name, 1)) << name;
  // An empty log proves that none of these names ran anything.
  EXPECT_EQ(read_host_file("/sim/commands.log"), "");
}

}  // namespace
}  // namespace orvik::core
