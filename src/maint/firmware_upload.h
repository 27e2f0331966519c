// The routing-table handlers of the firmware rows: upgrade_check.cgi
// (receive and check an image), upgrade.cgi (confirm and start the write)
// and ubootupg.cgi (receive and write a boot loader).
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::maint {

// Form keys of the three posts' tokens.
inline constexpr std::string_view kCheckFirmwareKey = "upload_check_fw";
inline constexpr std::string_view kConfirmFirmwareKey = "upload_firmware";
inline constexpr std::string_view kBootLoaderKey = "upload_uboot";

void receive_firmware_image(std::string_view path, std::FILE* in, long long body_length);
void answer_firmware_check(std::string_view page, std::FILE* out);

void confirm_firmware_upgrade(std::string_view path, std::FILE* in, long long body_length);
void answer_firmware_upgrade(std::string_view page, std::FILE* out);

void receive_boot_loader(std::string_view path, std::FILE* in, long long body_length);
void answer_boot_loader(std::string_view page, std::FILE* out);

}  // namespace orvik::maint
