/*
 * Tests the store across processes. Eight writer children and one reader start together behind a
 * pipe; the test checks that every key arrives with its escaped characters intact, and that the
 * reader never sees a file that fails to parse or a key count that falls. A second test kills a
 * child that loops through set and commit over a large store, then checks that the persistent copy
 * parses whole, that its generation never goes back, and that the dead child's lock no longer
 * blocks.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "store.h"
#include "store_file.h"
#include "store_paths.h"
#include "store_test_support.h"

namespace orvik::configstore {
namespace {

using testing::spawn;
using testing::wait_exit;

constexpr int kWriters = 8;
constexpr int kKeysPerWriter = 200;
// 8 writers × 200 keys gives 1600 keys; with the seed key the working copy ends with 1601.
constexpr int kAllKeys = kWriters * kKeysPerWriter;

// Exit codes of the children, so that a failure says what went wrong.
constexpr int kChildOk = 0;
constexpr int kChildSetFailed = 10;
constexpr int kChildTornFile = 11;
constexpr int kChildLostKeys = 12;
constexpr int kChildTimedOut = 13;

std::string writer_key(int writer, int i) {
  return "w" + std::to_string(writer) + "_k" + std::to_string(i);
}

class StoreConcurrency : public testing::StoreTest {
 protected:
  // Blocks until the parent closes the write end, so the children start together.
  static void wait_for_start(int fd) {
    char c;
    // read returns, at end of file, only after every write end is closed, which is why each child
    // closes its own inherited copy first.
    while (::read(fd, &c, 1) < 0 && errno == EINTR) {
    }
  }

  // The number of keys in the working file; nullopt when it does not parse.
  std::optional<std::size_t> working_keys() const {
    std::optional<std::string> text = read(kWorkingPath);
    if (!text) return 0;
    std::optional<StoreText> parsed = StoreText::parse(*text);
    if (!parsed) return std::nullopt;
    return parsed->settings().size();
  }
};

TEST_F(StoreConcurrency, ParallelWritersLoseNoKeyAndReadersNeverSeeATornFile) {
  ASSERT_EQ(config_set("seed", "1"), 0);  // the working copy exists before the race
  int start[2];
  ASSERT_EQ(::pipe(start), 0);

  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(spawn([&, w] {
      ::close(start[1]);
      wait_for_start(start[0]);
      for (int i = 0; i < kKeysPerWriter; ++i) {
        // Each value holds a newline and ends in a backslash, the two characters the file format
        // escapes.
        std::string value = "line one\nv=" + std::to_string(i) + "\\";
        if (config_set(writer_key(w, i).c_str(), value.c_str()) != 0) return kChildSetFailed;
      }
      return kChildOk;
    }));
  }
  // Writers only add keys, so a reader must see the count grow and never fall.
  pid_t reader = spawn([&] {
    ::close(start[1]);
    wait_for_start(start[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t seen_raw = 0;
    std::size_t seen_store = 0;
    // Keeps reading until both the raw file and this process's cached view have shown all 1601
    // keys, or 30 seconds pass.
    while (seen_raw < kAllKeys + 1 || seen_store < kAllKeys + 1) {
      if (std::chrono::steady_clock::now() > deadline) return kChildTimedOut;
      std::optional<std::size_t> raw = working_keys();
      if (!raw) return kChildTornFile;
      if (*raw < seen_raw) return kChildLostKeys;
      seen_raw = *raw;
      std::size_t count = process_store().current().settings().size();
      if (count < seen_store) return kChildLostKeys;
      seen_store = count;
    }
    return kChildOk;
  });
  ::close(start[0]);
  ::close(start[1]);

  for (pid_t pid : writers) EXPECT_EQ(wait_exit(pid), kChildOk);
  EXPECT_EQ(wait_exit(reader), kChildOk);

  // Drops this process's cached copy so the config_get calls below read the file the children
  // wrote.
  init_libconfig(0);
  EXPECT_EQ(working_keys(), static_cast<std::size_t>(kAllKeys + 1));
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kKeysPerWriter; ++i) {
      ASSERT_EQ(config_get(writer_key(w, i).c_str()), "line one\nv=" + std::to_string(i) + "\\")
          << writer_key(w, i);
    }
  }
}

TEST_F(StoreConcurrency, CommitKilledMidWayLeavesOldOrNewPersistentCopy) {
  constexpr int kKeys = 3000;
  constexpr int kRounds = 6;
  // 3000 lines of about 130 bytes make a copy of roughly 400 KB, giving each commit a long write
  // for the kill to fall into.
  const std::string filler(120, 'x');
  std::string base = "generation=0\n";
  for (int i = 0; i < kKeys; ++i)
    base += "key" + std::to_string(i) + "=" + filler + std::to_string(i) + "\n";
  write(kWorkingPath, base);
  ASSERT_EQ(config_commit(), 0);

  // Every persistent copy ever written is the base plus one generation.
  auto check_persistent = [&](long& generation) {
    std::optional<std::string> text = read(kPersistentPath);
    ASSERT_TRUE(text);
    std::optional<StoreText> parsed = StoreText::parse(*text);
    ASSERT_TRUE(parsed) << "persistent copy does not parse";
    ASSERT_EQ(parsed->settings().size(), static_cast<std::size_t>(kKeys + 1));
    for (const Setting& e : parsed->settings()) {
      if (e.key == "generation") {
        long g = std::stol(std::string(e.value));
        ASSERT_GE(g, generation);
        generation = g;
      } else {
        // key17, for example, must hold 120 x's followed by 17.
        ASSERT_EQ(e.value, filler + std::string(e.key.substr(3)));
      }
    }
  };

  std::random_device seed_source;
  const unsigned seed = seed_source();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(500, 40000);
  long generation = 0;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Each round starts above every generation already committed, so the check's never-falling
    // rule holds across rounds.
    const long first = generation + 1;
    pid_t child = spawn([&] {
      ::close(ready[0]);
      for (long g = first;; ++g) {
        if (config_set("generation", std::to_string(g).c_str()) != 0 || config_commit() != 0) {
          return kChildSetFailed;
        }
        // Closing the write end after the first commit wakes the parent; after that the child
        // loops until it is killed.
        if (g == first) ::close(ready[1]);
      }
    });
    ::close(ready[1]);
    char c;
    (void)::read(ready[0], &c, 1);  // the first commit is done: kill somewhere after it
    ::close(ready[0]);
    // A random delay of 0.5 to 40 ms moves the kill to a different point of a set or a commit; the
    // seed is traced so a failing run can be repeated.
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    EXPECT_EQ(wait_exit(child), -1);

    check_persistent(generation);
    if (HasFatalFailure()) return;
    EXPECT_GE(generation, first);
    init_libconfig(0);
    // The kill may fall in the middle of a set's write of the working copy, which must still
    // parse.
    EXPECT_TRUE(working_keys()) << "working copy does not parse";
  }
  // The lock died with the child: this process can still commit.
  ASSERT_EQ(config_set("generation", std::to_string(generation + 1).c_str()), 0);
  ASSERT_EQ(config_commit(), 0);
  check_persistent(generation);
}

}  // namespace
}  // namespace orvik::configstore
