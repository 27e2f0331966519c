#include "template/state/state_region.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "template/state/state_files.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kRegionFile = "/tmp/firmware_region";
constexpr std::size_t kRegionLineMax = 63;

// The region codes that have a folder of their own on the update server.
constexpr std::array<std::string_view, 12> kKnownRegions{"WW", "NA", "GR", "PR", "RU", "BZ",
                                                         "IN", "KO", "JP", "AU", "CA", "US"};

}  // namespace

bool region_is_known() {
  auto code = read_first_line(kRegionFile, kRegionLineMax);
  if (!code) return false;
  return code->empty() ||
         std::find(kKnownRegions.begin(), kKnownRegions.end(), *code) != kKnownRegions.end();
}

}  // namespace orvik::template_
