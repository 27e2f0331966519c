/*
 * Runs orvik-config in-process against a sandboxed store and checks the exit status, both output
 * streams and the store afterwards. ToolRun collects what one call produced. ConfigTool::run feeds
 * optional standard input and clears the library's cache after each call, as a separate tool
 * process would start fresh. The failure table also checks that no bad invocation writes output or
 * changes a byte of the working copy.
 */
#include "config_tool.h"

#include <sstream>
#include <string>
#include <vector>

#include "store_file.h"
#include "store_paths.h"
#include "store_test_support.h"

namespace orvik::configstore {
namespace {

using testing::current_settings;
using testing::Settings;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class ConfigTool : public testing::StoreTest {
 protected:
  ToolRun run(std::vector<std::string_view> args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = run_config_tool(args, in, out, err);
    // The tool is its own process: the next call must not rely on its cache.
    init_libconfig(0);
    return {status, out.str(), err.str()};
  }
};

TEST_F(ConfigTool, GetSetUnsetShow) {
  EXPECT_EQ(run({"set", "wan_proto", "dhcp"}).status, kToolOk);
  ToolRun got = run({"get", "wan_proto"});
  EXPECT_EQ(got.status, kToolOk);
  EXPECT_EQ(got.out, "dhcp\n");
  EXPECT_EQ(got.err, "");

  EXPECT_EQ(run({"get", "unset_key"}).out, "\n");

  // From standard input the value is taken byte for byte.
  EXPECT_EQ(run({"set", "banner", "-"}, "two\nlines\\ =\n").status, kToolOk);
  EXPECT_STREQ(config_get("banner"), "two\nlines\\ =\n");
  // get adds its own newline after a value that already ends in one.
  EXPECT_EQ(run({"get", "banner"}).out, "two\nlines\\ =\n\n");

  // show prints the stored form, with the newline escaped as \n and the backslash as \\, keys in
  // order.
  EXPECT_EQ(run({"show"}).out, "banner=two\\nlines\\\\ =\\n\nwan_proto=dhcp\n");
  EXPECT_EQ(run({"unset", "banner"}).status, kToolOk);
  EXPECT_EQ(run({"show"}).out, "wan_proto=dhcp\n");
}

TEST_F(ConfigTool, CommitUncommitDefaultBackupRestore) {
  // Trace of a: it is 1 in the defaults, set to 2 and committed, set to 3 then uncommitted back to
  // 2, reset to the defaults' 1, backed up, set to 4, and finally restored to 1.
  write(kDefaultsPath, "a=1\n");
  EXPECT_EQ(run({"set", "a", "2"}).status, kToolOk);
  EXPECT_EQ(run({"commit"}).status, kToolOk);
  EXPECT_EQ(read(kPersistentPath), "a=2\n");
  EXPECT_EQ(run({"set", "a", "3"}).status, kToolOk);
  EXPECT_EQ(run({"uncommit"}).status, kToolOk);
  EXPECT_STREQ(config_get("a"), "2");
  EXPECT_EQ(run({"default"}).status, kToolOk);
  EXPECT_STREQ(config_get("a"), "1");

  const std::string file = root_ + "/saved.cfg";  // a host path, not a device path
  EXPECT_EQ(run({"backup", file}).status, kToolOk);
  EXPECT_EQ(run({"set", "a", "4"}).status, kToolOk);
  EXPECT_EQ(run({"restore", file}).status, kToolOk);
  EXPECT_STREQ(config_get("a"), "1");
}

TEST_F(ConfigTool, BadInputIsReportedAndChangesNothing) {
  write(kDefaultsPath, "a=1\n");
  ASSERT_EQ(run({"set", "b", "2"}).status, kToolOk);
  const std::string before = *read(kWorkingPath);
  const std::string foreign = root_ + "/foreign.cfg";
  const std::string missing = root_ + "/missing.cfg";
  // The file holds a setting line but no magic or checksum line, so restore calls it not a backup
  // rather than unreadable.
  write("/foreign.cfg", "a=9\n");
  // One byte over the limit, offered both as an argument and through standard input.
  const std::string long_value(kValueMaxLength + 1, 'v');

  struct Case {
    std::vector<std::string_view> args;
    std::string input;
    int status;
    std::string err;  // "" for the usage text
  };
  const Case cases[] = {
      {{"set", "a-b", "1"}, "", kToolFailed, "orvik-config: invalid key 'a-b'\n"},
      {{"get", "a-b"}, "", kToolFailed, "orvik-config: invalid key 'a-b'\n"},
      {{"unset", ""}, "", kToolFailed, "orvik-config: invalid key ''\n"},
      {{"set", "a", "-"},
       std::string("x\0y", 3),
       kToolFailed,
       "orvik-config: value contains a NUL byte\n"},
      {{"set", "a", long_value}, "", kToolFailed, "orvik-config: value longer than 65535 bytes\n"},
      {{"set", "a", "-"}, long_value, kToolFailed, "orvik-config: value longer than 65535 bytes\n"},
      {{"restore", foreign},
       "",
       kToolFailed,
       "orvik-config: " + foreign + " is not a configuration backup\n"},
      {{"restore", missing}, "", kToolFailed, "orvik-config: cannot read " + missing + "\n"},
      {{}, "", kToolUsage, ""},
      {{"frobnicate"}, "", kToolUsage, ""},
      {{"set", "a"}, "", kToolUsage, ""},
      {{"get", "a", "b"}, "", kToolUsage, ""},
      {{"show", "x"}, "", kToolUsage, ""},
  };
  for (const Case& c : cases) {
    std::string what = c.args.empty() ? "(none)" : std::string(c.args[0]);
    ToolRun r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << what;
    if (c.err.empty()) {
      EXPECT_TRUE(r.err.starts_with("usage: orvik-config")) << what << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, c.err) << what;
    }
    EXPECT_EQ(r.out, "") << what;
    // Comparing the working copy's bytes shows that a failed call wrote nothing, not even a
    // rewrite of the same settings.
    EXPECT_EQ(read(kWorkingPath), before) << what;
  }
  // The store still holds the defaults' a and the b set before the cases.
  EXPECT_EQ(current_settings(), (Settings{{"a", "1"}, {"b", "2"}}));
}

}  // namespace
}  // namespace orvik::configstore
