// Template functions of the USB storage pages: the disks and approved
// devices as table rows, the listed partitions and their shared folders as
// page script variables, the folder browser's nodes, and a few flags. Each
// scans the disks afresh when it needs them. Disk texts (labels, vendor and
// model, serial numbers) come from whatever was plugged in, so every one is
// escaped where it is written.
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::storage {

using template_::TemplateArgs;

// Disk tables (device_tables.cc): one row per disk that may be approved,
// and one per approved device record.
void show_available_devices(std::FILE* out, TemplateArgs args);
void show_approved_devices(std::FILE* out, TemplateArgs args);

// The shared folders of the listed partitions (share_folder_items.cc).
void show_usb_fileder_items(std::FILE* out, TemplateArgs args);

// The listed partitions (partition_lists.cc): drive options, partitions by
// disk, and mount points for the folder pickers.
void show_usbDevice(std::FILE* out, TemplateArgs args);
void show_devices(std::FILE* out, TemplateArgs args);
void change_folder_path(std::FILE* out, TemplateArgs args);
void change_folder_path_fstype(std::FILE* out, TemplateArgs args);

// The folder browser's nodes (folder_tree_script.cc).
void show_tree(std::FILE* out, TemplateArgs args);

// Flags and fixed pieces (storage_page_flags.cc).
void check_path(std::FILE* out, TemplateArgs args);
void stowcloud_radio(std::FILE* out, TemplateArgs args);
void display_iTunes(std::FILE* out, TemplateArgs args);
void itunes_open_flag(std::FILE* out, TemplateArgs args);

}  // namespace orvik::storage
