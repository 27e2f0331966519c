// Device paths. On the router every path is used as it is. With ORVIK_ROOT
// set (the development sandbox) every absolute device path resolves under
// that directory, and a relative page name resolves against the web root.
#pragma once

#include <string>
#include <string_view>

namespace orvik::platform {

// True when ORVIK_ROOT names the sandbox root.
bool sandboxed();

// The sandbox root without a trailing '/', or "" on the device.
std::string_view sandbox_root();

// Host path of a device path. In the sandbox, "." and ".." segments are
// resolved lexically and a path that would leave the root yields "" so that
// opening it fails. Links are not resolved here (that would cost a system
// call per path component on every file the program touches); the root holds
// none that lead out, and files served to clients are checked separately
// with their canonical path.
std::string host_path(std::string_view device_path);

// Inverse of host_path for paths under the root; other paths unchanged.
std::string device_path_of(std::string_view host);

// True when the device path names an existing file or directory.
bool exists(std::string_view device_path);

}  // namespace orvik::platform
