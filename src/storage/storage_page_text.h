// Writing helpers shared by the storage template functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/escape.h"
#include "storage/gbk_text.h"
#include "storage/partition_scan.h"

namespace orvik::storage {

// Table rows alternate, the first being odd; `row` counts from 1.
inline std::string_view row_opening(std::size_t row) {
  return row % 2 == 1 ? "<TR class='odd_line'>\n" : "<TR class='even_line'>\n";
}

// The disk a record lies on: the first eight characters of its device path
// ("/dev/sda1" and "/dev/sda" both lie on "/dev/sda").
inline constexpr std::size_t kDiskPathLength = 8;
inline std::string_view disk_of(const PartitionInfo& p) {
  return std::string_view(p.device_path).substr(0, kDiskPathLength);
}

// A disk's vendor-model as the pages show it: converted from GBK when it is
// in GBK, then escaped.
inline std::string vendor_model_html(std::string_view vendor_model) {
  return core::escape_html_text(disk_text_utf8(vendor_model));
}

}  // namespace orvik::storage
