/*
 * Checks the runner's sandbox contract. Each test makes a temporary root, may install a
 * shell-script simulator at sim/device, runs commands, and then compares the journal, the
 * simulator's recorded arguments and any output files. The script appends its arguments to
 * sim/args and exits 3 unless it started in the root. It exits 127 or 5 when the command starts
 * with missing or fail, and otherwise prints out: followed by its second argument.
 */
#include "platform/command_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sandbox_fixture_test.h"

namespace orvik::platform {
namespace {

// A simulator that records its arguments and answers with fixed output.
constexpr const char* kEchoSimulator =
    "#!/bin/sh\n"
    "printf '%s|' \"$@\" >> sim/args\necho >> sim/args\n"
    "[ \"$PWD\" = \"$ORVIK_ROOT\" ] || exit 3\n"
    "case \"$2\" in missing*) exit 127;; fail*) exit 5;; esac\n"
    "echo \"out:$2\"\n";

TEST(CommandRunner, JournalsEveryWayAndNeverTouchesTheHost) {
  testing::TempRoot root;
  // A canary in the host's /tmp that a shell line names.
  std::string canary = "/tmp/orvik-canary-" + std::to_string(::getpid());
  std::ofstream(canary) << "alive";
  root.write(canary, "sandbox copy");

  // Without a simulator every call returns status 0, so even the reboot and the rm report success
  // while nothing runs.
  EXPECT_EQ(run_shell("/sbin/reboot"), 0);
  EXPECT_EQ(run_shell("killall -9 crond"), 0);
  EXPECT_EQ(run_shell("rm -rf " + canary), 0);
  run_detached("wan-svc restart > /dev/console &");
  // The tab and the line feed inside these elements must come out escaped in the journal, because
  // argv elements are separated by tabs.
  std::string_view argv[] = {"/usr/sbin/ledctl", "-n", "power\tled", "-c", "line\nbreak"};
  EXPECT_EQ(run_argv("", 0, argv), 0);
  // With no simulator the status is 0 and nothing is captured, so the result is an empty string
  // rather than nullopt.
  EXPECT_EQ(read_command_output("boardinfo -r sn").value_or("x"), "");

  EXPECT_TRUE(std::filesystem::exists(canary));
  std::filesystem::remove(canary);
  EXPECT_EQ(root.read("/sim/commands.log"),
            "shell\t/sbin/reboot\n"
            "shell\tkillall -9 crond\n"
            "shell\trm -rf " + canary + "\n"
            "detached\twan-svc restart > /dev/console &\n"
            "argv\t/usr/sbin/ledctl\t-n\tpower\\tled\t-c\tline\\nbreak\n"
            "read\tboardinfo -r sn\n");
}

TEST(CommandRunner, SimulatorAnswersWithOutputAndStatus) {
  testing::TempRoot root;
  root.write("/sim/device", kEchoSimulator, true);
  EXPECT_EQ(read_command_output("boardinfo -r sn").value_or("none"), "out:boardinfo -r sn\n");
  EXPECT_FALSE(read_command_output("missing-tool").has_value());  // 127: cannot be started
  int status = run_shell("fail now");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  // Each shell line arrives as one argument after the way, which is why the script's second
  // argument is the whole line.
  EXPECT_EQ(root.read("/sim/args"), "read|boardinfo -r sn|\nread|missing-tool|\nshell|fail now|\n");
}

TEST(CommandRunner, ArgvOutputFiles) {
  testing::TempRoot root;
  root.write("/sim/device", kEchoSimulator, true);
  std::string_view argv[] = {"/bin/tool", "one"};
  // Truncate and then append leave two lines; the later truncate leaves one again.
  run_argv("/tmp/out", kOutputTruncate, argv);
  run_argv("/tmp/out", kOutputAppend, argv);
  EXPECT_EQ(root.read("/tmp/out"), "out:/bin/tool\nout:/bin/tool\n");
  run_argv("/tmp/out", kOutputTruncate, argv);
  EXPECT_EQ(root.read("/tmp/out"), "out:/bin/tool\n");
  // The full 0666 shows that the mode was set regardless of the process umask.
  EXPECT_EQ(std::filesystem::status(root.path() + "/tmp/out").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms(0666));
  // An output file that cannot be opened: the child's 127.
  int status = run_argv("/nodir/out", kOutputTruncate, argv);
  // The missing directory makes the open in the parent fail, so run_argv returns 127 << 8 without
  // running the simulator.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 127);
}

TEST(CommandRunner, ArgvReaderJournalsAsReadAndReturnsTheOutput) {
  testing::TempRoot root;
  root.write("/sim/device", kEchoSimulator, true);
  std::string_view query[] = {"/usr/sbin/vol_id", "-L", "/dev/sda1;reboot\tx"};
  // The semicolon and the tab stay inside one element, because no shell sees them.
  EXPECT_EQ(read_argv_output(query).value_or("none"), "out:/usr/sbin/vol_id\n");
  std::string_view missing[] = {"missing-tool", "x"};
  EXPECT_FALSE(read_argv_output(missing).has_value());  // 127: cannot be started
  // The simulator gets the elements one by one, as an argv call.
  EXPECT_EQ(root.read("/sim/args"),
            "argv|/usr/sbin/vol_id|-L|/dev/sda1;reboot\tx|\nargv|missing-tool|x|\n");
  // The journal escapes the tab inside the element but keeps the separators between elements raw.
  EXPECT_EQ(root.read("/sim/commands.log"),
            "read\t/usr/sbin/vol_id\t-L\t/dev/sda1;reboot\\tx\n"
            "read\tmissing-tool\tx\n");
}

TEST(CommandRunner, ArgvKeepsAtMost99Arguments) {
  testing::TempRoot root;
  std::vector<std::string> words{"/bin/tool"};
  // 120 arguments follow the path; only the first 99, 0 through 98, are kept.
  for (int i = 0; i < 120; ++i) words.push_back(std::to_string(i));
  std::vector<std::string_view> argv(words.begin(), words.end());
  run_argv("", 0, argv);
  std::string log = root.read("/sim/commands.log");
  EXPECT_NE(log.find("\t98\n"), std::string::npos);
  EXPECT_EQ(log.find("\t99"), std::string::npos);
  // The warning goes through console(), which in the sandbox appends to the root's dev/console.
  EXPECT_EQ(root.read("/dev/console"), "warning: drop some argv!\n");
}

}  // namespace
}  // namespace orvik::platform
