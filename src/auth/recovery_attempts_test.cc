// The recovery attempt limit on its table: when five failures refuse a
// client, for how long, and what the file keeps.
#include "auth/recovery_attempts.h"

#include <gtest/gtest.h>

namespace orvik::auth {
namespace {

TEST(RecoveryAttempts, FiveFailuresWithinFiveMinutesRefuseForFiveMinutes) {
  struct Case {
    const char* what;
    std::vector<long> failures;
    long now;
    bool refused;
  };
  const Case cases[] = {
      {"four failures", {100, 101, 102, 103}, 104, false},
      {"five at once", {100, 101, 102, 103, 104}, 104, true},
      {"five within 299 seconds", {100, 150, 200, 300, 399}, 400, true},
      {"five spread over 300 seconds", {100, 150, 200, 300, 400}, 400, false},
      {"lockout's last second", {100, 101, 102, 103, 104}, 403, true},
      {"lockout over", {100, 101, 102, 103, 104}, 404, false},
  };
  for (const Case& c : cases) {
    AttemptTable table;
    for (long t : c.failures) add_failure(table, "02:11:22:33:44:55", t);
    EXPECT_EQ(attempts_refused(table, "02:11:22:33:44:55", c.now), c.refused) << c.what;
    EXPECT_FALSE(attempts_refused(table, "02:11:22:33:44:66", c.now)) << c.what;
  }
}

TEST(RecoveryAttempts, AfterALockoutFiveNewFailuresAreNeeded) {
  AttemptTable table;
  for (long t = 100; t < 105; ++t) add_failure(table, "a", t);
  ASSERT_TRUE(attempts_refused(table, "a", 200));
  add_failure(table, "a", 404);  // the first attempt after the lockout fails
  EXPECT_FALSE(attempts_refused(table, "a", 405));
  for (long t = 405; t < 409; ++t) add_failure(table, "a", t);
  EXPECT_TRUE(attempts_refused(table, "a", 409));
}

TEST(RecoveryAttempts, WithdrawnAttemptNoLongerCounts) {
  AttemptTable table;
  for (long t = 100; t < 104; ++t) add_failure(table, "a", t);
  add_failure(table, "a", 104);
  withdraw_failure(table, "a", 104);
  EXPECT_FALSE(attempts_refused(table, "a", 104));
  withdraw_failure(table, "a", 999);  // nothing counted then: nothing changes
  EXPECT_EQ(table.front().failures.size(), 4u);
}

TEST(RecoveryAttempts, FileKeepsWhatMattersAndSkipsWhatItCannotRead) {
  AttemptTable table = parse_attempts("a 5 1 2 3 4 6\n\nb x 7\nc\n");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].failures, (std::vector<long>{2, 3, 4, 5, 6}));  // the latest five, in order
  EXPECT_EQ(table[1].failures, (std::vector<long>{7}));
  EXPECT_EQ(parse_attempts(format_attempts(table)).size(), 2u);
  EXPECT_EQ(format_attempts(table), "a 2 3 4 5 6\nb 7\n");

  // Failures too old to matter are forgotten with the next one.
  add_failure(table, "c", 7 + kRecoveryAttemptWindow + kRecoveryLockout);
  EXPECT_EQ(format_attempts(table), "c 607\n");
}

TEST(RecoveryAttempts, FullTableGivesWayFromTheClientWaitingLongest) {
  AttemptTable table;
  for (std::size_t i = 0; i < kRecoveryClientsMax; ++i)
    add_failure(table, "client" + std::to_string(i), 100 + static_cast<long>(i));
  add_failure(table, "client0", 200);  // client1 is now the longest idle
  add_failure(table, "newcomer", 201);
  EXPECT_EQ(table.size(), kRecoveryClientsMax);
  bool client1_left = true;
  for (const ClientAttempts& e : table) client1_left &= e.client != "client1";
  EXPECT_TRUE(client1_left);
}

}  // namespace
}  // namespace orvik::auth
