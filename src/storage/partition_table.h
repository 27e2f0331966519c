// Questions to the partition-table tool (/usr/sbin/parted) about one disk.
// The disk is a kernel name of three characters, such as "sda".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::storage {

// True when the disk was formatted without a partition table: the third
// word of the tool's "Partition Table:" line is "loop".
bool is_loop_disk(std::string_view disk);

// False when the tool's "noshare" listing of the disk names the partition:
// such a partition is not offered. A tool without that listing offers all.
bool offered_for_sharing(std::string_view disk, std::string_view partition);

// The name column (the sixth and later words, joined by one blank) of the
// partition table's row `row` (1 to 15, counted below the "Number" heading);
// "" when there is no such row or it has no such column; nullopt when the
// tool cannot be started.
std::optional<std::string> partition_name_column(std::string_view disk, int row);

}  // namespace orvik::storage
