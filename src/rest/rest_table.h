// The features of the JSON interface and their API tables: one constexpr
// row per API with its access level, the action flag a successful change
// raises and its operations by method.
#pragma once

#include <span>
#include <string_view>

#include "rest/json_value.h"
#include "rest/rest_response.h"

namespace orvik::rest {

// Login level of a request that passed the login gate with valid credentials.
inline constexpr int kLoggedInLevel = 3;

// GET fills the payload; PUT, POST and DELETE act on the request object
// (null when the request had no body). Each returns 0 for success and fills
// the header once.
using ReadOperation = int (*)(RspHeader& header, json_object* payload);
using ChangeOperation = int (*)(RspHeader& header, json_object* payload, json_object* request);

struct RestApi {
  std::string_view path;
  int access_level;
  int action_flag;  // 0: none
  ReadOperation get;
  ChangeOperation put;
  ChangeOperation post;
  ChangeOperation del;
};

struct RestFeature {
  std::string_view name;
  std::span<const RestApi> apis;
};

std::span<const RestFeature> rest_features();

// The row of `api` in `feature` (exact comparisons); null when none.
const RestApi* find_rest_api(std::string_view feature, std::string_view api);

}  // namespace orvik::rest
