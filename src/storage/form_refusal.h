// How a storage form ends without a change: its action is cleared so that no
// service restarts; a field that fails its check also answers 400.
#pragma once

#include <string_view>

#include "apply/form_fields.h"

namespace orvik::storage {

// Ends the submission: nothing is stored and the form's action is cleared.
void drop_action(int action);

// drop_action, and the request is answered 400 Bad Request.
void refuse(int action);

// "0" or "1".
bool is_switch(std::string_view value);

// A decimal port 1-65535 without sign or leading blanks.
bool is_port(std::string_view value);

}  // namespace orvik::storage
