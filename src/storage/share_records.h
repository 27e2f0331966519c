// Share records of the store: "shared_usb_folder<i>" (i from 0, dense), each
// eight fields separated by '*' and ended by a line feed: name, folder,
// read access, write access, volume label, vendor-model, serial, partition
// suffix. The label is the one field that may itself hold '*', so a record
// is read from both ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/partition_scan.h"

namespace orvik::storage {

// Share records run from index 0 to kShareMax - 1.
inline constexpr int kShareMax = 256;

struct ShareRecord {
  std::string name;
  std::string folder;  // "/" for the partition root
  std::string read_access;
  std::string write_access;
  std::string label;
  std::string vendor_model;
  std::string serial;
  std::string suffix;
};

// "shared_usb_folder<i>" and its cloud-access companion "stowcloud_access<i>".
std::string share_key(int index);
std::string cloud_access_key(int index);

// Splits a record: fields 1-4 from the front, 6-8 from the back, the label
// in between. nullopt (with the console line) when fields 1-6 are not all
// there.
std::optional<ShareRecord> split_star_record(std::string_view text);

// The stored text of a record, line feed included.
std::string format_share_record(const ShareRecord& record);

// The record for a share of `folder` on a partition of the inventory.
ShareRecord share_of(std::string_view name, std::string_view folder, std::string_view read_access,
                     std::string_view write_access, const PartitionInfo& partition);

// The record at `index`; nullopt when the key is empty or the record is
// malformed.
std::optional<ShareRecord> read_share(int index);

// Stores the record at the first empty index; false when all are in use.
bool add_share_record(const ShareRecord& record);

// Moves records index+1, index+2, ... (and their cloud-access records) one
// place down and removes the last.
void delete_share_record(int index);

}  // namespace orvik::storage
