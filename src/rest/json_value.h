// Ownership of json-c values: one owner per parsed or built value, released
// with the library's reference count.
#pragma once

#include <json-c/json.h>

#include <memory>

namespace orvik::rest {

struct JsonRelease {
  void operator()(json_object* value) const { json_object_put(value); }
};

using JsonPtr = std::unique_ptr<json_object, JsonRelease>;

}  // namespace orvik::rest
