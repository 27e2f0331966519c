// The login gate the dispatcher runs for every protected routing row.
#pragma once

#include <cstdio>

#include "core/request_context.h"
#include "core/url_handler.h"

namespace orvik::auth {

// Applies the login rules to the request: true when it goes on to be
// served (possibly with the page replaced by "simple_conditions.html"; a
// JSON request is served with login level 3 only when its credentials were
// accepted, 0 otherwise), false when the gate has
// written the response. The login-state files are changed under the
// login-state lock; the body is drained and the answer written after it is
// released, so a slow client never holds up other logins.
bool login_gate(core::RequestContext& ctx, const core::UrlHandler& row, std::FILE* out,
                std::FILE* in);

}  // namespace orvik::auth
