/*
 * Both handlers ignore their arguments: they read no body and write no output.
 */
#include "core/entry/pending_handlers.h"

#include "core/entry/routes.h"

namespace orvik::core {

void pending_input(std::string_view, std::FILE*, long long) {}

void pending_output(std::string_view, std::FILE*) {}

}  // namespace orvik::core
