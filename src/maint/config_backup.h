// backup.cgi and brs_backup.cgi: the whole configuration as a file for the
// browser to save, in the store's backup format.
#pragma once

#include <cstdio>
#include <string_view>

namespace orvik::maint {

// Checks the page's "backup_save" token (which stays valid, so the page can
// download again), drains the body and makes the backup. Refuses the request
// (400) when the token is wrong or no backup could be made.
void make_config_backup(std::string_view path, std::FILE* in, long long body_length);

// Sends the backup made for this request; its file is gone afterwards.
void send_config_backup(std::string_view page, std::FILE* out);

}  // namespace orvik::maint
