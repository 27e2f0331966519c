// backupSMART.cgi: the disk's health report as a file for the browser to
// save.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace orvik::maint {

// True when `disk` can stand in "/dev/<disk>": lower-case letters and
// digits only, at most kDiskNameMax of them.
inline constexpr std::size_t kDiskNameMax = 31;
bool is_disk_name(std::string_view disk);

// Drains the body and runs smartctl for the disk in `sata_diskname`.
// Refuses the request (400) when the name is not a disk name or no report
// could be made.
void make_smart_report(std::string_view path, std::FILE* in, long long body_length);

// Sends the report made for this request; its file is gone afterwards.
void send_smart_report(std::string_view page, std::FILE* out);

}  // namespace orvik::maint
