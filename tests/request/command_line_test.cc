// The maintenance options of orvik-cgi.
#include <gtest/gtest.h>

#include "harness/sandbox.h"

namespace orvik::test {
namespace {

// Exact usage text, with its tabs and trailing spaces, expected on the console.
constexpr const char* kUsage =
    "Usage: orvik-cgi [OPTIONS]\n\n-c  --auto_upgrade_check\tcheck new firmware on Internet\n"
    "-s  --get_serial_number\t\tshow serial number \n-i  --important_check           Check "
    "firmware and upgrade automatically if found important patches \n-h  --help\t\t\tDisplay "
    "this help list\n";

// The first option wins: "-c -s" only checks firmware and "-s -i" only prints the serial. Unknown
// options print the usage and still exit 0.
TEST(CommandLine, ModesAndPrecedence) {
  struct Case {
    std::vector<std::string> args;
    std::string out;      // standard output
    std::string console;  // console after the run
  };
  const Case cases[] = {
      {{"-c", "-s"}, "", "FW checking ...\n"},
      {{"--auto_upgrade_check"}, "", "FW checking ...\n"},
      {{"-s", "-i"}, "SN0123456789", ""},
      {{"-i"}, "", ""},  // automatic updates not agreed
      {{"-h"}, "", kUsage},
      {{"-x"}, "", kUsage},
      {{"--bogus"}, "", kUsage},
  };
  for (const auto& c : cases) {
    // A fresh root per case, with the serial already cached, so console output from one case
    // cannot reach the next.
    Sandbox box;
    box.write("/tmp/Seria_Number", "SN0123456789");
    ProgramRun r = box.cli(c.args);
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(box.console(), c.console);
  }
}

TEST(CommandLine, ImportantCheckWhenAgreed) {
  Sandbox box;
  // With this agreement set, -i starts the weekly important-patch check.
  box.set("agree_auto_up_TC", "1");
  ProgramRun r = box.cli({"-i"});
  EXPECT_EQ(r.exit_status, 0);
  // The check itself runs on in a child (offline here, so it finds nothing).
  EXPECT_EQ(box.console().rfind("FW checking once a week for important patches...\n", 0), 0u) << box.console();
}

TEST(CommandLine, SerialNumberFromBoardAndCached) {
  Sandbox box;
  box.remove("/tmp/Seria_Number");
  // Leading spaces after "sn=" are dropped from the printed serial.
  box.write("/sim/boardinfo", "sn=  4XK12ZT640\nregion=EU\n");
  ProgramRun r = box.cli({"-s"});
  EXPECT_EQ(r.out, "4XK12ZT640");
  EXPECT_EQ(box.read("/tmp/Seria_Number").value_or(""), "4XK12ZT640");
  box.write("/sim/boardinfo", "sn=OTHER\n");
  // The cached file is read in preference to the board, so the changed board value is not seen.
  EXPECT_EQ(box.cli({"-s"}).out, "4XK12ZT640");
}

TEST(CommandLine, SerialNumberWhenBoardToolCannotStart) {
  Sandbox box;
  box.remove("/tmp/Seria_Number");
  // Exit 127 makes the board tool seem unable to start; the program still exits 0 and prints
  // nothing.
  box.write("/sim/device", "#!/bin/sh\nexit 127\n");
  ProgramRun r = box.cli({"-s"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace orvik::test
