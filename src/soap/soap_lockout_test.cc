/*
 * Tests the lock-out tables through soap_record_failure, soap_clear_failures and soap_is_locked,
 * reading and writing the table files through the fixture's TempRoot. The tests cover thresholds,
 * the inclusive lock end, the per-address ceiling across User-Agents, eviction from a full table,
 * pruning on read, and counting across processes.
 */
#include "soap/soap_lockout.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sandbox_fixture_test.h"
#include "soap/soap_table_file.h"

namespace orvik::soap {
namespace {

// kPhone and kPhoneOtherApp share a hardware address but differ in User-Agent, so they are
// separate clients on one address; kTablet differs in both.
const SoapClient kPhone = make_client("192.168.1.2", "02:11:22:33:44:55", "App/1.0");
const SoapClient kPhoneOtherApp = make_client("192.168.1.2", "02:11:22:33:44:55", "App/2.0");
const SoapClient kTablet = make_client("192.168.1.3", "02:11:22:33:44:66", "App/1.0");

// Same device as kPhone with a new User-Agent per i: each call gives a new client that adds to one
// address count.
SoapClient agent_number(int i) {
  return make_client("192.168.1.2", "02:11:22:33:44:55", "Rotating/" + std::to_string(i));
}

class SoapLockoutTable : public ::testing::Test {
 protected:
  platform::testing::TempRoot root;
  // All `times` failures fall on the same second.
  void fail(const SoapClient& c, long now, int times = 1) {
    for (int i = 0; i < times; ++i) soap_record_failure(c, now);
  }
};

TEST_F(SoapLockoutTable, FifthFailureLocksForThirtySecondsThenCountsAgain) {
  fail(kPhone, 100, 4);
  EXPECT_FALSE(soap_is_locked(kPhone, 100));
  fail(kPhone, 110);
  EXPECT_TRUE(soap_is_locked(kPhone, 110));
  fail(kPhone, 120);  // counted, the lock is not extended
  // The lock set at 110 ends at 140 inclusive.
  EXPECT_TRUE(soap_is_locked(kPhone, 140));
  EXPECT_FALSE(soap_is_locked(kPhone, 141));
  // The expired lock takes the entry, with its count of 6, with it.
  EXPECT_TRUE(read_block_table(141).empty());
  fail(kPhone, 141);
  ASSERT_EQ(read_block_table(141).size(), 1u);
  EXPECT_EQ(read_block_table(141)[0].count, 1);
  // The new entry starts at count 1 with no lock, in the numbered file layout.
  EXPECT_EQ(root.read("/tmp/soap_block_table"),
            "count1=1;\nagent1=App/1.0;\nmac1=02:11:22:33:44:55;\nlocked_time1=0;\nnum=1;\n");
}

TEST_F(SoapLockoutTable, ASuccessClearsTheCount) {
  fail(kPhone, 100, 4);
  soap_clear_failures(kPhone, 100);
  // Without the clear, these would be failures five to eight in a row, locking at the fifth.
  fail(kPhone, 100, 4);
  EXPECT_FALSE(soap_is_locked(kPhone, 100));
}

TEST_F(SoapLockoutTable, OtherClientsAreNotLocked) {
  // Five failures lock the client but leave its address at 5 of 10, so another User-Agent on that
  // address still passes.
  fail(kPhone, 100, 5);
  EXPECT_TRUE(soap_is_locked(kPhone, 100));
  EXPECT_FALSE(soap_is_locked(kPhoneOtherApp, 100));
  EXPECT_FALSE(soap_is_locked(kTablet, 100));
}

// Changing the User-Agent gives a new client, not new guesses: ten failures
// of one hardware address within thirty seconds lock the address.
TEST_F(SoapLockoutTable, RotatingTheUserAgentHitsTheAddressCeiling) {
  // Nine clients at 100..108 with one failure each: none is locked alone, and the address stands
  // at 9.
  for (int i = 0; i < 9; ++i) fail(agent_number(i), 100 + i);
  EXPECT_FALSE(soap_is_locked(agent_number(99), 110));
  fail(agent_number(9), 110);
  // The tenth failure, at 110, locks the address until 140, even for a User-Agent that never
  // failed.
  EXPECT_TRUE(soap_is_locked(agent_number(99), 110));
  EXPECT_TRUE(soap_is_locked(kPhone, 140));
  EXPECT_FALSE(soap_is_locked(kTablet, 140));
  EXPECT_FALSE(soap_is_locked(kPhone, 141));
}

TEST_F(SoapLockoutTable, SlowFailuresOfOneAddressDoNotAddUp) {
  // A failure every 4 seconds: the window opened at 100 closes after 130, so at most 8 (100..128)
  // fall in it and the ceiling of 10 is never met.
  for (int i = 0; i < 20; ++i) fail(agent_number(i), 100 + 4 * i);
  EXPECT_FALSE(soap_is_locked(agent_number(99), 100 + 4 * 20));
}

TEST_F(SoapLockoutTable, AFullTableDropsItsOldestUnlockedEntry) {
  // 256 other clients, the first one locked, each on its own address.
  for (int i = 0; i < 256; ++i) {
    // Each client gets its own key in both tables; e.g. i=0 is "02:00:00:00:0:0" and i=102 is
    // "02:00:00:00:1:2".
    SoapClient c = make_client("10.0.0.1", "02:00:00:00:" + std::to_string(i / 100) + ":" +
                                               std::to_string(i % 100), "App");
    fail(c, 100, i == 0 ? 5 : 1);
  }
  ASSERT_EQ(read_block_table(100).size(), kTableRecordsMax);
  fail(kPhone, 100);
  std::vector<BlockEntry> entries = read_block_table(100);
  ASSERT_EQ(entries.size(), kTableRecordsMax);
  EXPECT_EQ(entries.front().mac, "02:00:00:00:0:0");  // locked: kept
  EXPECT_EQ(entries[1].mac, "02:00:00:00:0:2");       // the oldest unlocked one went
  EXPECT_EQ(entries.back().mac, kPhone.mac);
}

// Each read-modify-write holds the table's lock: failures counted by many
// processes at once are all counted.
TEST_F(SoapLockoutTable, SimultaneousFailuresAreAllCounted) {
  constexpr int kProcesses = 6;
  constexpr int kEach = 5;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // Each child counts its failures against the same files; _exit skips the exit handlers and
    // destructors it inherited from the test process.
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kEach; ++i) soap_record_failure(kPhone, 100);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  std::vector<BlockEntry> entries = read_block_table(100);
  ASSERT_EQ(entries.size(), 1u);
  // 6 × 5 = 30: no increment is lost, and counting goes on past both thresholds because the locks
  // taken at 100 are still live.
  EXPECT_EQ(entries[0].count, kProcesses * kEach);
  ASSERT_EQ(read_address_block_table(100).size(), 1u);
  EXPECT_EQ(read_address_block_table(100)[0].count, kProcesses * kEach);
}

TEST_F(SoapLockoutTable, MalformedAndStaleEntriesAreDropped) {
  // Record 1 has a 65-character agent (malformed), record 2 a lock that ended at 50 (stale at
  // 100), and record 3 two failures with no lock, which never expire.
  root.write("/tmp/soap_block_table",
             "count1=5;\nagent1=" + std::string(65, 'a') + ";\nmac1=m;\nlocked_time1=999;\n"
             "count2=7;\nagent2=App/1.0;\nmac2=02:11:22:33:44:55;\nlocked_time2=50;\n"
             "count3=2;\nagent3=x;\nmac3=y;\nlocked_time3=0;\nnum=3;\n");
  std::vector<BlockEntry> entries = read_block_table(100);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].agent, "x");
}

}  // namespace
}  // namespace orvik::soap
