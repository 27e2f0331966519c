// Where the store keeps its files. The store is the device's own library and
// does not use the product's path seam; it maps device paths the same way:
// with ORVIK_ROOT=DIR set, a device path P is DIR + P, otherwise P itself.
#pragma once

#include <string>
#include <string_view>

namespace orvik::configstore {

inline constexpr std::string_view kDefaultsPath = "/etc/config/defaults";
inline constexpr std::string_view kPersistentPath = "/flash/config";
inline constexpr std::string_view kWorkingPath = "/tmp/config/working";
inline constexpr std::string_view kLockPath = "/tmp/config/lock";

// Host path of a device path; "" (which no open accepts) when the sandbox
// refuses it: not absolute, or holding a ".." segment that could leave the root.
std::string host_path(std::string_view device_path);

// host_path(kWorkingPath), made again only when ORVIK_ROOT changes: the
// store looks at the working copy on every read.
const std::string& working_host_path();

}  // namespace orvik::configstore
