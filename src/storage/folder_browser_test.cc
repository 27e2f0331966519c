/*
 * Drives the folder browser's form handlers by posting form bodies and then checks the stored node
 * list, the selected node and the partitions' display names. SetUp adds, on top of the base
 * fixture, a hidden directory, a nested folder, a file, a directory that no inventoried partition
 * holds, and two links that lead out of the share. Each case first builds or seeds the node list
 * and then posts. A refused post must answer 400 and leave the list exactly as it was seeded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

using Nodes = std::vector<std::string>;

class FolderBrowserTest : public testing::StorageFormTest {
 protected:
  void SetUp() override {
    StorageFormTest::SetUp();
    // The leading dot hides .trash, so it never appears among the listed entries of sda1.
    std::filesystem::create_directories(host("/tmp/mnt/sda1/.trash"));
    std::filesystem::create_directories(host("/tmp/mnt/sda1/Music/Rock"));
    // The directory exists on disk, but partition_holding finds no present partition for it, so
    // every form that names it must be refused.
    std::filesystem::create_directories(host("/tmp/mnt/sda3/Films"));  // no partition of the inventory
    write("/tmp/mnt/sda1/song.mp3", "mp3");
    // Both links are skipped by symlink_status when listing, and their real paths fall outside
    // every partition when a form names them.
    std::filesystem::create_symlink("/etc", host("/tmp/mnt/sda1/Music/system"));
    std::filesystem::create_symlink("../../..", host("/tmp/mnt/sda1/Music/top"));
  }
  // The stored node list, read from node0 onward.
  static Nodes nodes() { return values("node", 0); }
  // Writes node0.. only and unsets nothing, so a shorter list seeded over a longer one would leave
  // the old tail in place.
  static void seed(const Nodes& list) {
    for (std::size_t k = 0; k < list.size(); ++k) core::config_set("node" + std::to_string(k), list[k]);
  }
};

// Node layout is parent*name*open*path*has-subfolders*kind. The partition node has no name field:
// its second field is the open flag, and its display name is kept in nodevol1 instead.
const Nodes kSda1Tree{
    "-1**1*/mnt*1*folder",
    "0*1*/mnt/sda1*1*folder",
    "1*Documents*0*/mnt/sda1/Documents*0*folder",
    "1*Music*0*/mnt/sda1/Music*1*folder",
    "1*Photos*0*/mnt/sda1/Photos*0*folder",
};

TEST_F(FolderBrowserTest, OpeningTheWindowListsOnePartitionOrAllWithFiles) {
  // A single partition is listed with folders only, so song.mp3 is absent from the tree.
  EXPECT_EQ(post("submit_flag=open_browser_window&devicePath=/mnt/sda1"), 200);
  EXPECT_EQ(nodes(), kSda1Tree);
  EXPECT_EQ(setting("nodevol1"), "ORVIK_USB(U:)");
  EXPECT_EQ(setting("usbDeviceName"), "/mnt/sda1");
  EXPECT_EQ(setting("usb_selectedNode"), "1");

  // With "all", every present partition gets a node and only the first is open. Only the first
  // partition's entries are appended, files included, under parent 1.
  EXPECT_EQ(post("submit_flag=open_browser_window&devicePath=all"), 200);
  EXPECT_EQ(nodes(), (Nodes{
                         "-1**1*/mnt*1*folder",
                         "0*1*/mnt/sda1*1*folder",
                         "0*0*/mnt/sda2*1*folder",
                         "1*Documents*0*/mnt/sda1/Documents*0*folder",
                         "1*Music*0*/mnt/sda1/Music*1*folder",
                         "1*Photos*0*/mnt/sda1/Photos*0*folder",
                         "1*song.mp3*0*/mnt/sda1/song.mp3*0*file",
                     }));
  // Here sda2 is node 2, so the display names fill nodevol1 and nodevol2.
  EXPECT_EQ(values("nodevol", 1), (Nodes{"ORVIK_USB(U:)", "T Drive (1.46 GB)(T:)"}));

  // The trailing slash is trimmed before the path is compared with /mnt/sda2, and sda2 becomes
  // node 1.
  EXPECT_EQ(post("submit_flag=open_browser_window&devicePath=/mnt/sda2/"), 200);
  EXPECT_EQ(nodes(), (Nodes{"-1**1*/mnt*1*folder", "0*1*/mnt/sda2*1*folder",
                            "1*Backup*0*/mnt/sda2/Backup*0*folder"}));
  // clear_nodes removed the nodevol2 left over from the "all" listing.
  EXPECT_EQ(values("nodevol", 1), Nodes{"T Drive (1.46 GB)(T:)"});

  // /etc and /mnt/sdaa1 fail the partition pattern, and /mnt/sda1/Music is deeper than that
  // pattern allows. Each of them only clears the tree and still answers 200.
  for (const char* other : {"/etc", "/mnt/sda1/Music", "/mnt/sdaa1"}) {
    EXPECT_EQ(post(std::string("submit_flag=open_browser_window&devicePath=") + other), 200) << other;
    EXPECT_EQ(nodes(), Nodes{}) << other;
    EXPECT_EQ(values("nodevol", 1), Nodes{}) << other;
  }
  EXPECT_EQ(post("submit_flag=open_creat_window"), 200);
  EXPECT_EQ(setting("usbDeviceName"), "U");
}

// The refusal comes before build_node_list, so the seeded tree survives.
TEST_F(FolderBrowserTest, APartitionThatIsNotPresentIsRefused) {
  seed(kSda1Tree);
  EXPECT_EQ(post("submit_flag=open_browser_window&devicePath=/mnt/sda3"), 400);
  EXPECT_EQ(nodes(), kSda1Tree);
}

TEST_F(FolderBrowserTest, OpeningANodeAppendsItsFoldersOrAlsoItsFiles) {
  seed(kSda1Tree);
  // The posted value replaces node 4 with its open flag set. Photos has no subfolders, so nothing
  // is appended.
  EXPECT_EQ(post("submit_flag=browser_open&currentpath=/mnt/sda1/Photos&nodenumber=4"
                 "&nodevalue=1*Photos*1*/mnt/sda1/Photos*0*folder"),
            200);
  Nodes expected = kSda1Tree;
  expected[4] = "1*Photos*1*/mnt/sda1/Photos*0*folder";
  EXPECT_EQ(nodes(), expected);  // folders only: nothing to add
  EXPECT_EQ(setting("usb_selectedNode"), "4");

  // With files, holiday.jpg is appended under parent 4 as node 5.
  EXPECT_EQ(post("submit_flag=file_browser_open&currentpath=/mnt/sda1/Photos&nodenumber=4"
                 "&nodevalue=1*Photos*1*/mnt/sda1/Photos*0*folder"),
            200);
  expected.push_back("4*holiday.jpg*0*/mnt/sda1/Photos/holiday.jpg*0*file");
  EXPECT_EQ(nodes(), expected);

  // Links inside a share are never listed.
  EXPECT_EQ(post("submit_flag=browser_open&currentpath=/mnt/sda1/Music/&nodenumber=3"
                 "&nodevalue=1*Music*1*/mnt/sda1/Music*1*folder"),
            200);
  expected[3] = "1*Music*1*/mnt/sda1/Music*1*folder";
  // Only Rock is appended. joined does not double the slash, because the posted path already ends
  // in one.
  expected.push_back("3*Rock*0*/mnt/sda1/Music/Rock*0*folder");
  EXPECT_EQ(nodes(), expected);
}

TEST_F(FolderBrowserTest, PathsAndNodeNumbersFromOutsideAreRefused) {
  struct Case {
    const char* path;
    const char* number;
  };
  // Encoded dots are literal names that do not exist, so canonical fails. The ".." forms resolve
  // to /mnt or beyond, which no partition holds. "/mnt//sda1" and the /tmp path fail the pattern.
  // Among the numbers, 6 exceeds the count of 5 (5 itself would append), and the 20-digit one
  // exceeds the six-digit cap.
  const Case cases[] = {
      {"/mnt/sda1/..", "3"},          {"/mnt/sda1/%2e%2e", "3"},   {"/mnt/sda1/%252e%252e", "3"},
      {"/mnt/sda1/../../etc", "3"},   {"/mnt/sda1//..//..", "3"},  {"/mnt//sda1/Music", "3"},
      {"/mnt/sda1/Music/system", "3"}, {"/mnt/sda1/Music/top", "3"}, {"/mnt/sda3/Films", "3"},
      {"/mnt/sda3", "3"},             {"/etc", "3"},               {"/tmp/mnt/sda1/Music", "3"},
      {"/mnt/sda1/Nowhere", "3"},     {"/mnt/sda1/Music", "-1"},   {"/mnt/sda1/Music", "6"},
      {"/mnt/sda1/Music", "x"},       {"/mnt/sda1/Music", ""},     {"/mnt/sda1/Music", "3x"},
      {"/mnt/sda1/Music", "99999999999999999999"},
  };
  for (const char* flag : {"browser_open", "file_browser_open"}) {
    for (const Case& c : cases) {
      // Reseeding before each case keeps one case's result from affecting the next.
      seed(kSda1Tree);
      const std::string body = std::string("submit_flag=") + flag + "&currentpath=" + c.path +
                               "&nodenumber=" + c.number + "&nodevalue=1*Music*1*/mnt/sda1/Music*1*folder";
      EXPECT_EQ(post(body), 400) << body;
      EXPECT_EQ(nodes(), kSda1Tree) << body;
    }
  }
}

TEST_F(FolderBrowserTest, ClosingANodeRemovesEveryNodeBelowItAndRenumbers) {
  // Tree: A (node 2) holds A1 (node 3), which holds x (node 5); B (node 4) holds B1 (node 6).
  seed({
      "-1*R*1*/mnt*1*folder",
      "0*1*/mnt/sda1*1*folder",
      "1*A*1*/mnt/sda1/A*1*folder",
      "2*A1*1*/mnt/sda1/A/A1*1*folder",
      "1*B*1*/mnt/sda1/B*1*folder",
      "3*x*0*/mnt/sda1/A/A1/x*0*folder",
      "4*B1*0*/mnt/sda1/B/B1*0*folder",
  });
  // Nodes 3 and 5 reach node 2 through their parents and are removed. Nodes 0, 1, 2, 4 and 6
  // become 0 to 4, so B1's parent 4 is rewritten as 3.
  EXPECT_EQ(post("submit_flag=browser_close&nodenumber=2&nodevalue=1*A*0*/mnt/sda1/A*1*folder"), 200);
  EXPECT_EQ(nodes(), (Nodes{
                         "-1*R*1*/mnt*1*folder",
                         "0*1*/mnt/sda1*1*folder",
                         "1*A*0*/mnt/sda1/A*1*folder",
                         "1*B*1*/mnt/sda1/B*1*folder",
                         "3*B1*0*/mnt/sda1/B/B1*0*folder",
                     }));
  EXPECT_EQ(setting("usb_selectedNode"), "2");
  // old_count was 7, so node5 and node6 are unset.
  EXPECT_EQ(setting("node5"), "");
}

TEST_F(FolderBrowserTest, ClosingEndsWhenTheParentsLoop) {
  // Nodes 2 and 3 name each other as parent, and node 4 names itself.
  const Nodes looped{"-1*R*1*/mnt*1*folder", "0*1*/mnt/sda1*1*folder", "3*A*0*/a*0*folder",
                     "2*B*0*/b*0*folder", "4*C*0*/c*0*folder"};
  seed(looped);
  // None of the walks reaches node 1. Each stops after five steps, so only node 1's value changes.
  EXPECT_EQ(post("submit_flag=browser_close&nodenumber=1&nodevalue=0*0*/mnt/sda1*1*folder"), 200);
  Nodes expected = looped;
  expected[1] = "0*0*/mnt/sda1*1*folder";
  EXPECT_EQ(nodes(), expected);
  // "x" is a non-empty value, so the refusal comes from the number: the sign, 9 being above the
  // count, the empty text, and the trailing letter.
  for (const char* number : {"-1", "9", "", "1a"}) {
    EXPECT_EQ(post(std::string("submit_flag=browser_close&nodenumber=") + number + "&nodevalue=x"), 400) << number;
    EXPECT_EQ(nodes(), expected) << number;
  }
}

TEST_F(FolderBrowserTest, ChosenDownloadFolderMustLieOnAPresentPartition) {
  EXPECT_EQ(post("submit_flag=browser_apply&save_path=/mnt/sda1/Music&disk_lable=ORVIK_USB"), 200);
  EXPECT_EQ(setting("green_download_path"), "/mnt/sda1/Music");
  EXPECT_EQ(setting("green_disk_lable"), "ORVIK_USB");
  // Each path either fails the "/mnt/" prefix or has no present partition holding its real path.
  for (const char* path : {"/mnt/sda1/..", "/mnt/sda1/%2e%2e/sda3", "/mnt/sda3/Films", "/etc",
                           "/mnt/sda1/Music/system", "/mnt/sda1/Music/top/etc", "/mnt/sda1/Nowhere"}) {
    EXPECT_EQ(post(std::string("submit_flag=browser_apply&disk_lable=X&save_path=") + path), 400) << path;
    // The values stored by the first post remain unchanged.
    EXPECT_EQ(setting("green_download_path"), "/mnt/sda1/Music") << path;
    EXPECT_EQ(setting("green_disk_lable"), "ORVIK_USB") << path;
  }
}

}  // namespace
}  // namespace orvik::storage
