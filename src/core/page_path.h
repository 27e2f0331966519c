// The one canonical form of a request's page path. The routing row, the login
// exemptions, the guest rules and the file that is opened all judge this
// value, never the raw SCRIPT_FILENAME beside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::core {

// The page path as the rest of the request sees it:
//  - cut where the page name ends (the first '?');
//  - a name that is not under /www or /shares is taken relative to /www;
//  - ".", ".." and repeated slashes resolved lexically;
//  - a trailing slash kept (the default page is chosen for it).
// nullopt when the path climbs above "/" or resolves outside /www (and is no
// share path): the request is answered 404. An empty path stays empty.
std::optional<std::string> canonical_page_path(std::string_view raw);

}  // namespace orvik::core
