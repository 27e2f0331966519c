// The shares that can be browsed now: one entry per share record whose
// partition is present and whose folder exists on it, rebuilt for every
// "/shares" request.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "storage/partition_scan.h"

namespace orvik::storage {

struct ShareEntry {
  std::string name;
  bool password_required = false;  // read access begins with '1'
  std::time_t modified = 0;        // of the shared folder
  std::string directory;           // "/tmp" + mount point + folder, a device path
  std::string real_directory;      // the directory with every link resolved
};

// The entries in record order. A record whose folder resolves (links, "..")
// outside its partition's mount point is left out.
std::vector<ShareEntry> build_share_list(const std::vector<PartitionInfo>& partitions);

}  // namespace orvik::storage
