// Checks of a form request itself, before any field is looked at: who sent
// it and which page it names.
#pragma once

#include <string_view>

#include "core/request_context.h"

namespace orvik::apply {

// Longest page name a form request may name.
inline constexpr std::size_t kRequestedPageMax = 127;

// True for a page name of [A-Za-z0-9_./-] optionally followed by '?' and
// [A-Za-z0-9_=&.-]; the empty name (no page) included.
bool is_acceptable_page_name(std::string_view page);

// True when the request's Basic credentials are a guest's, not the
// administrator's.
bool is_guest_request(const core::RequestContext& ctx);

}  // namespace orvik::apply
