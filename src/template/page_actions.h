// Template functions that act when their page is rendered (and one that
// shows the client its own address).
#pragma once

#include <cstdio>

#include "template/template_table.h"

namespace orvik::template_ {

// The client's address as the web server gave it.
void remote_ip(std::FILE* out, TemplateArgs args);

// Ends the administrator's session and notes the time for the notice page.
void logout(std::FILE* out, TemplateArgs args);

// Sends the page so far, then starts the online firmware check in the
// background.
void auto_detwan(std::FILE* out, TemplateArgs args);

}  // namespace orvik::template_
