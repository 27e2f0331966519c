// The storage settings forms: shares, the folder browser, approved devices,
// safe removal and the access settings of the storage services. Each has the
// apply table's handler signature; the actions they need run in the action
// runner (remove_disks, delete_approved_device).
#pragma once

#include <string_view>

#include "apply/form_fields.h"

namespace orvik::storage {

using apply::FieldList;

// Shares (share_forms.cc).
void sharefolder_creat(FieldList fields, int action);
void sharefolder_edit(FieldList fields, int action);
void sharefolder_delete(FieldList fields, int action);

// Folder browser (folder_browser.cc).
void open_creat_window(FieldList fields, int action);
void open_browser_window(FieldList fields, int action);
void browser_open(FieldList fields, int action);
void file_browser_open(FieldList fields, int action);
void browser_close(FieldList fields, int action);
void browser_apply(FieldList fields, int action);

// Approved devices (approved_devices.cc).
void usb_approved_add(FieldList fields, int action);
void usb_approved_del(FieldList fields, int action);
// Action of "usb_approved_del": removes the record at `index_text`, later
// records moving down.
void delete_approved_device(std::string_view index_text);

// Safe removal (disk_removal.cc).
void disk_remove(FieldList fields, int action);
// Action of "disk_remove": unmounts the disks of the list ("***": all).
void remove_disks(std::string_view list);

// Access settings of the storage services (storage_settings.cc).
void usb_advanced(FieldList fields, int action);
void usb_setting(FieldList fields, int action);
void hdd_download(FieldList fields, int action);

// Media server and its remote control (media_settings.cc).
void upnp_media(FieldList fields, int action);
void itunes_allow_control(FieldList fields, int action);

}  // namespace orvik::storage
