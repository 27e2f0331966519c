// The pages a form submission is answered with: the waiting page that polls
// the progress marker, the timed progress page, the refresh page of the
// setup wizard and a plain rendered template.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace orvik::apply {

using PageName = std::optional<std::string_view>;

// Wait "0": the page itself (a redirect for index pages, '?' pages and
// unauth.cgi, the template otherwise); any other wait: the waiting page.
void show_result_page(std::FILE* out, PageName page, std::string_view wait);
void show_progress_page(std::FILE* out, PageName page, std::string_view wait);
void show_refresh_page(std::FILE* out, PageName page, PageName wait);
// `page` begins with '/'.
void show_template_page(std::FILE* out, PageName page);

}  // namespace orvik::apply
