/*
 * Runs the store's public calls against a fresh sandbox root per test, set up by StoreTest. It
 * covers get, set, unset and the match calls, the layout of the working file, refused input, a
 * damaged working copy, where first use takes its settings from, commit, uncommit and default, and
 * when changes made by forked children become visible.
 */
#include "store.h"

#include <string>

#include "store_paths.h"
#include "store_test_support.h"

namespace orvik::configstore {
namespace {

using testing::current_settings;
using testing::Settings;
using testing::spawn;
using testing::wait_exit;

class StoreOps : public testing::StoreTest {};

// config_get gives "" for a key that is not set, an invalid key or null, never nullptr, and the
// match calls compare the whole value.
TEST_F(StoreOps, SetGetUnsetAndMatch) {
  EXPECT_STREQ(config_get("wan_proto"), "");
  EXPECT_EQ(config_set("wan_proto", "dhcp"), 0);
  EXPECT_STREQ(config_get("wan_proto"), "dhcp");
  EXPECT_EQ(config_match("wan_proto", "dhcp"), 1);
  EXPECT_EQ(config_match("wan_proto", "dhc"), 0);
  EXPECT_EQ(config_match("wan_proto", "dhcp "), 0);
  EXPECT_EQ(config_invmatch("wan_proto", "pppoe"), 1);
  EXPECT_EQ(config_invmatch("wan_proto", "dhcp"), 0);

  EXPECT_EQ(config_set("wan_proto", ""), 0);
  EXPECT_EQ(config_match("wan_proto", ""), 1);
  EXPECT_EQ(config_unset("wan_proto"), 0);
  EXPECT_EQ(config_unset("wan_proto"), 0);
  EXPECT_STREQ(config_get("wan_proto"), "");
  // A key never set matches "" because its value reads as "".
  EXPECT_EQ(config_match("never_set", ""), 1);

  ASSERT_NE(config_get("bad-key"), nullptr);
  ASSERT_NE(config_get(nullptr), nullptr);
  EXPECT_STREQ(config_get(nullptr), "");
}

TEST_F(StoreOps, WorkingFileIsSortedAndEscaped) {
  ASSERT_EQ(config_set("zz", "last"), 0);
  ASSERT_EQ(config_set("http_passwd", "a=b\\c\nd"), 0);
  ASSERT_EQ(config_set("aa", ""), 0);
  // Keys in byte order, the backslash doubled and the line feed written as backslash and n.
  EXPECT_EQ(read(kWorkingPath), "aa=\nhttp_passwd=a=b\\\\c\\nd\nzz=last\n");
  // init_libconfig makes the store look at the file again, so the value read next has passed
  // through the escaped form.
  init_libconfig(0);
  EXPECT_STREQ(config_get("http_passwd"), "a=b\\c\nd");
}

TEST_F(StoreOps, RefusedInputChangesNothing) {
  ASSERT_EQ(config_set("kept", "1"), 0);
  const std::string before = *read(kWorkingPath);
  const std::string long_key(kKeyMaxLength + 1, 'k');
  const std::string long_value(kValueMaxLength + 1, 'v');
  struct Case {
    const char* key;
    const char* value;
  };
  // Each case fails one check: a bad key byte, an empty key, a space, an '=', a key or value one
  // over its limit, a null key, a null value.
  const Case cases[] = {
      {"a-b", "1"},
      {"", "1"},
      {"a b", "1"},
      {"kept=", "1"},
      {long_key.c_str(), "1"},
      {"kept", long_value.c_str()},
      {nullptr, "1"},
      {"kept", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config_set(c.key, c.value), -1) << (c.key ? c.key : "(null)");
    // Unset is tried only where the key itself is refused; for the over-long value the key is
    // valid and unset would remove it.
    if (c.key == nullptr || !valid_key(c.key)) {
      EXPECT_EQ(config_unset(c.key), -1);
    }
  }
  EXPECT_EQ(read(kWorkingPath), before);
  EXPECT_EQ(current_settings(), (Settings{{"kept", "1"}}));

  // The limits themselves are accepted.
  EXPECT_EQ(config_set(std::string(kKeyMaxLength, 'k').c_str(),
                       std::string(kValueMaxLength, 'v').c_str()),
            0);
}

TEST_F(StoreOps, DamagedWorkingCopyRefusesChangesUntilReplaced) {
  write(kDefaultsPath, "a=1\n");
  write(kWorkingPath, "a=1\nbroken line\n");
  // The working copy does not parse, so set and commit refuse and flash stays unwritten.
  EXPECT_EQ(config_set("b", "2"), -1);
  EXPECT_EQ(config_commit(), -1);
  EXPECT_EQ(read(kWorkingPath), "a=1\nbroken line\n");
  EXPECT_FALSE(read(kPersistentPath));
  // Uncommit replaces the damaged copy; with no persistent copy it takes the defaults, so a=1
  // comes back.
  EXPECT_EQ(config_uncommit(), 0);
  EXPECT_EQ(config_set("b", "2"), 0);
  EXPECT_EQ(current_settings(), (Settings{{"a", "1"}, {"b", "2"}}));
}

TEST_F(StoreOps, FirstUseStartsFromPersistentCopyElseDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> defaults;
    std::optional<std::string> persistent;
    Settings expected;
  };
  // First use takes the persistent copy when it parses, else the defaults, else nothing; a damaged
  // persistent copy falls back to the defaults.
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, {}},
      {"defaults only", "a=1\nb=2\n", std::nullopt, {{"a", "1"}, {"b", "2"}}},
      {"persistent wins", "a=1\nb=2\n", "a=9\n", {{"a", "9"}}},
      {"damaged persistent", "a=1\n", "a=9\ngarbage\n", {{"a", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the three trees and calling init_libconfig gives each case a store as on first use.
    std::filesystem::remove_all(root_ + "/etc");
    std::filesystem::remove_all(root_ + "/flash");
    std::filesystem::remove_all(root_ + "/tmp");
    init_libconfig(0);
    if (c.defaults) write(kDefaultsPath, *c.defaults);
    if (c.persistent) write(kPersistentPath, *c.persistent);
    EXPECT_EQ(current_settings(), c.expected);
    // The working copy now exists and is shared with other processes.
    std::optional<std::string> working = read(kWorkingPath);
    ASSERT_TRUE(working);
    std::optional<StoreText> parsed = StoreText::parse(*working);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->settings().size(), c.expected.size());
  }
}

TEST_F(StoreOps, CommitUncommitAndDefault) {
  write(kDefaultsPath, "a=1\nb=2\n");

  // Without a persistent copy, uncommit goes back to the defaults.
  ASSERT_EQ(config_set("a", "9"), 0);
  ASSERT_EQ(config_set("c", "3"), 0);
  ASSERT_EQ(config_uncommit(), 0);
  EXPECT_EQ(current_settings(), (Settings{{"a", "1"}, {"b", "2"}}));

  ASSERT_EQ(config_set("a", "9"), 0);
  ASSERT_EQ(config_unset("b"), 0);
  ASSERT_EQ(config_commit(), 0);
  // b was unset before commit, so flash holds only a.
  EXPECT_EQ(read(kPersistentPath), "a=9\n");

  ASSERT_EQ(config_set("a", "7"), 0);
  ASSERT_EQ(config_set("d", "4"), 0);
  ASSERT_EQ(config_uncommit(), 0);
  // Uncommit goes back to the committed a=9, dropping a=7 and d.
  EXPECT_EQ(current_settings(), (Settings{{"a", "9"}}));

  // Factory reset changes the working copy; flash only on commit.
  ASSERT_EQ(config_set("d", "4"), 0);
  ASSERT_EQ(config_default(), 0);
  EXPECT_EQ(current_settings(), (Settings{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(read(kPersistentPath), "a=9\n");
  ASSERT_EQ(config_commit(), 0);
  EXPECT_EQ(read(kPersistentPath), "a=1\nb=2\n");

  // Damaged factory defaults are not taken for an empty store.
  write(kDefaultsPath, "a=1\nno equals sign\n");
  ASSERT_EQ(config_set("a", "5"), 0);
  // The defaults do not parse, so default refuses and the working copy keeps a=5.
  EXPECT_EQ(config_default(), -1);
  EXPECT_STREQ(config_get("a"), "5");
}

TEST_F(StoreOps, SeesChangesMadeElsewhere) {
  ASSERT_EQ(config_set("a", "1"), 0);
  ASSERT_STREQ(config_get("a"), "1");

  // The parent's next get sees the child's writes without calling init_libconfig.
  pid_t child =
      spawn([] { return config_set("a", "2") == 0 && config_set("b", "x") == 0 ? 0 : 1; });
  ASSERT_EQ(wait_exit(child), 0);
  EXPECT_STREQ(config_get("a"), "2");
  EXPECT_STREQ(config_get("b"), "x");

  // A hand edit in place (same file, new size) is seen too.
  write(kWorkingPath, "a=3\n");
  EXPECT_STREQ(config_get("a"), "3");
  EXPECT_STREQ(config_get("b"), "");
}

// A process that reads the working copy once per request sees another
// process's change only from the points where it looks again, and loses none.
TEST_F(StoreOps, ReadOnceSeesOtherChangesWhereItLooksAgain) {
  struct Case {
    const char* where;
    void (*look_again)();
  } const cases[] = {
      {"after a program this process ran", [] { recheck_working_copy(); }},
      {"when it changes a setting itself", [] { ASSERT_EQ(config_set("own", "x"), 0); }},
      {"after a fork (init_libconfig)", [] { init_libconfig(0); }},
  };
  struct EveryReadLooksAgain {
    // Runs at scope exit, so later tests get read-every-time mode even when an ASSERT ends this
    // one early.
    ~EveryReadLooksAgain() { read_working_copy_once(false); }
  } restore;
  for (const Case& c : cases) {
    read_working_copy_once(false);
    ASSERT_EQ(config_set("a", "1"), 0);
    // Each case starts without other, so the check for y shows the child's write arrived.
    ASSERT_EQ(config_unset("other"), 0);
    // From here this process keeps its snapshot until one of the look-again points.
    read_working_copy_once(true);
    ASSERT_STREQ(config_get("a"), "1") << c.where;
    pid_t child = spawn([] { return config_set("a", "2") == 0 && config_set("other", "y") == 0 ? 0 : 1; });
    ASSERT_EQ(wait_exit(child), 0);
    EXPECT_STREQ(config_get("a"), "1") << c.where;  // the request's snapshot
    c.look_again();
    EXPECT_STREQ(config_get("a"), "2") << c.where;
    EXPECT_STREQ(config_get("other"), "y") << c.where;
  }
}

// Callers pass a config_get result straight into the next call; the store
// may re-read the working copy inside that call, which must not spoil it.
TEST_F(StoreOps, ValueFromGetSurvivesTheNextCall) {
  ASSERT_EQ(config_set("orig", std::string(200, 'o').c_str()), 0);
  const char* value = config_get("orig");
  pid_t child = spawn([] { return config_set("other", "changed") == 0 ? 0 : 1; });
  ASSERT_EQ(wait_exit(child), 0);
  // value points at what get returned before the child's change; set must still read it whole
  // while the store looks at the working copy again.
  EXPECT_EQ(config_set("copy", value), 0);
  EXPECT_EQ(config_get("copy"), std::string(200, 'o'));

  value = config_get("copy");
  child = spawn([] { return config_set("other", "again") == 0 ? 0 : 1; });
  ASSERT_EQ(wait_exit(child), 0);
  // The same holds when a value from get is the second argument of match.
  EXPECT_EQ(config_match("orig", value), 1);
}

}  // namespace
}  // namespace orvik::configstore
