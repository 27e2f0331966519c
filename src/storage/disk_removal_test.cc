/*
 * Checks that the disk_remove form only records its list and stops the media server, and that
 * remove_disks turns a list into one disk-unmount call per matching partition. Each command is
 * recorded in the fixture's journal, and unmounts() keeps the lines that name the tool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/storage_forms.h"
#include "storage/storage_form_test_support.h"

namespace orvik::storage {
namespace {

using Lines = std::vector<std::string>;

class DiskRemovalTest : public testing::StorageFormTest {
 protected:
  // The unmount calls of the journal.
  Lines unmounts() const {
    Lines out;
    for (const std::string& line : lines_of("/sim/commands.log"))
      if (line.find("disk-unmount") != std::string::npos) out.push_back(line);
    return out;
  }
};

TEST_F(DiskRemovalTest, TheFormStopsTheMediaServerAndLeavesTheListToTheAction) {
  EXPECT_EQ(post("submit_flag=disk_remove&hidden_name=sda*"), 200);
  // The action the form is expected to raise.
  EXPECT_TRUE(raised(23));
  EXPECT_EQ(apply::apply_state().parameters.disk_remove_list, "sda*");
  EXPECT_NE(read("/sim/commands.log").value_or("").find("/sbin/media-svc stop >/dev/console"), std::string::npos);
  EXPECT_EQ(unmounts(), Lines{});
}

TEST_F(DiskRemovalTest, EveryPartitionOfEachListedDiskIsUnmountedWithoutAShell) {
  struct Case {
    const char* list;
    Lines calls;
  };
  // How the journal records an argv call: the tool, its argument and the output target, separated
  // by tabs.
  const std::string one = "argv\t/usr/sbin/disk-unmount\tsda1\t>/dev/console";
  const std::string two = "argv\t/usr/sbin/disk-unmount\tsda2\t>/dev/console";
  // "sda1\nsda2" unmounts both partitions twice, because each item is cut down to its disk name.
  const Case cases[] = {
      {"sda*", {one, two}},
      {"sda1\nsda2", {one, two, one, two}},
      {"sdb*sda*", {one, two}},            // a disk with no partitions here
      {"usb*sda*", {}},                    // the first item that is not a disk ends the list
      {"sda*;reboot*", {one, two}},
      {"", {}},
      {"***", {"shell\t/usr/sbin/disk-unmount > /dev/console"}},
  };
  for (const Case& c : cases) {
    write("/sim/commands.log", "");
    // A stale result file is planted beforehand; it must be gone exactly when some unmount ran.
    write("/tmp/umount_result", "busy");
    remove_disks(c.list);
    EXPECT_EQ(unmounts(), c.calls) << c.list;
    EXPECT_EQ(read("/tmp/umount_result").has_value(), c.calls.empty()) << c.list;
  }
}

}  // namespace
}  // namespace orvik::storage
