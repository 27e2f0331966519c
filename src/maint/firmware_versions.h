// Firmware version texts ("V1.0.2.88"): which of two is newer, whether a new
// version is an important update, and the release-note keys between two
// versions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::maint {

// True when `candidate` is newer than `current`: both are read from their
// first digit on as numbers separated by '.', '-' or '_'; any other
// character ends a version (so "V1.0.2.88-beta" reads as 1.0.2.88). Logs
// "current version: %s; new version: %s".
bool version_is_newer(std::string_view current, std::string_view candidate);

// True when `candidate` raises one of the first three numbers of `running`
// (a leading 'v' or 'V' ignored); false when either has fewer than three
// '.'-separated parts.
bool important_update(std::string_view running, std::string_view candidate);

// The release-note keys ("o87=", "r3=", "c1=") of the versions after
// `running` up to `candidate`: for the fourth, third and second numbers (in
// that order) every value above the running one and not above the new one.
std::vector<std::string> release_note_keys(std::string_view running, std::string_view candidate);

// The version as the pages show it: only [0-9A-Za-z._-] of the text.
std::string display_version(std::string_view version);

}  // namespace orvik::maint
