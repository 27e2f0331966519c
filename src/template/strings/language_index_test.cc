// Index files of the string tables: a later load answers from the index, and
// a language file that changed after the index was made is read afresh.
#include "template/strings/language_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "template/strings/language_test_support.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kEn = "/www/languages-en.js";
constexpr std::string_view kGr = "/www/languages-gr.js";
// English comes first, so Greek entries override it: "hello" gives "Hallo" while "only_en" still
// gives "English".
constexpr std::array<std::string_view, 2> kBoth{kEn, kGr};

class StringIndexTest : public testing::LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    write(kEn, "hello=\"Hello\";\nonly_en=\"English\";\n");
    write(kGr, "hello=\"Hallo\";\n");
    age(kEn);
    // Both files are set 60 seconds back so that settled() accepts them and the first load writes
    // an index.
    age(kGr);
  }

  // Files installed a while ago: only those are indexed.
  void age(std::string_view device_path) const {
    struct timespec times[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host(device_path).c_str(), times, 0), 0);
  }

  // Each case starts from a fresh root.
  void restart() {
    TearDown();
    SetUp();
  }

  bool indexed() const { return std::filesystem::exists(host(string_index_path(kBoth))); }

  static std::string lookup(std::string_view key) {
    StringTable table;
    if (!load_string_table(table, kBoth)) return "<not loaded>";
    return std::string(table.find(key).value_or("<none>"));
  }
};

TEST_F(StringIndexTest, LaterLoadsAnswerFromTheIndexLikeTheFiles) {
  EXPECT_FALSE(indexed());
  // The first lookup parses the files and leaves an index, and the lookups after it are answered
  // from the mapped index.
  EXPECT_EQ(lookup("hello"), "Hallo");
  ASSERT_TRUE(indexed());
  EXPECT_EQ(lookup("hello"), "Hallo");
  EXPECT_EQ(lookup("only_en"), "English");
  EXPECT_EQ(lookup("missing"), "<none>");
}

TEST_F(StringIndexTest, FileYoungerThanASecondIsNotIndexed) {
  // The rewritten file is not aged, so its mtime is within a second of now and no index is
  // written.
  write(kGr, "hello=\"Servus\";\n");
  EXPECT_EQ(lookup("hello"), "Servus");
  EXPECT_FALSE(indexed());
}

TEST_F(StringIndexTest, ChangedLanguageFileIsReadAgain) {
  using Path = std::filesystem::path;
  // Each change gets the web folder of the root.
  struct Case {
    const char* what;
    void (*change)(const Path& www);
    std::string_view key, value;
  } const cases[] = {
      {"replaced by a file of the same size",
       [](const Path& www) {
         std::ofstream(www / "new.js") << "hello=\"Salut\";\n";
         // "Salut" has as many bytes as "Hallo", so the size is unchanged, but the rename gives
         // the path another inode.
         std::filesystem::rename(www / "new.js", www / "languages-gr.js");
       },
       "hello", "Salut"},
      {"edited in place, same size",
       [](const Path& www) {
         std::fstream f(www / "languages-gr.js", std::ios::in | std::ios::out | std::ios::binary);
         // Offset 7 is just past `hello="`, so "Hullo" overwrites "Hallo" with the same size and
         // inode. Only the times differ from the aged ones.
         f.seekp(7);
         f << "Hullo";
       },
       "hello", "Hullo"},
      {"English file grown",
       [](const Path& www) {
         std::ofstream(www / "languages-en.js", std::ios::trunc)
             << "hello=\"Hello\";\nonly_en=\"English\";\nadded=\"New\";\n";
       },
       "added", "New"},
      {"removed", [](const Path& www) { std::filesystem::remove(www / "languages-gr.js"); }, "hello",
       "<not loaded>"},
  };
  for (const Case& c : cases) {
    restart();
    // The case's first lookup runs on aged files, so it leaves an index for the change to be
    // tested against.
    ASSERT_EQ(lookup("hello"), "Hallo") << c.what;
    ASSERT_TRUE(indexed()) << c.what;
    c.change(host("/www"));
    // The changed file's identity no longer matches the index prefix, so the files are parsed. A
    // removed file makes identities() fail and the load false.
    EXPECT_EQ(lookup(c.key), c.value) << c.what;
  }
}

TEST_F(StringIndexTest, DamagedIndexIsIgnoredAndReplaced) {
  struct Case {
    const char* what;
    std::size_t keep;  // bytes of the good index kept
    std::string tail;  // written after them
  } const cases[] = {
      {"empty", 0, ""},
      {"cut inside the header", 20, ""},
      {"cut inside the table", 2000, ""},
      {"one byte too many", std::string::npos, "x"},
      {"foreign bytes", 0, std::string(4096, '\x7f')},
  };
  for (const Case& c : cases) {
    restart();
    ASSERT_EQ(lookup("hello"), "Hallo");
    const std::string path = string_index_path(kBoth);
    std::string good = read(path).value_or("");
    ASSERT_FALSE(good.empty());
    write(path, good.substr(0, c.keep) + c.tail);
    // Each damage fails use_index: too short for the prefix, a prefix mismatch, or an image size
    // that use_image rejects. The files are parsed again, and since they are aged the index is
    // rewritten.
    EXPECT_EQ(lookup("only_en"), "English") << c.what;
    // The rewritten index equals the good one byte for byte, since it is built from the same
    // identities and text.
    EXPECT_EQ(read(path), good) << c.what;
  }
}

}  // namespace
}  // namespace orvik::template_
