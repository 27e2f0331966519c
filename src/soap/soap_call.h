// One SOAP call as a handler sees it, and the rows of the service and action
// tables that name the handlers.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "core/body.h"
#include "soap/soap_envelope.h"

namespace orvik::soap {

struct SoapCall {
  std::FILE* out;
  core::BodyInput& body;    // what is left of the request body
  const SoapItems* items;   // nullptr for upload actions, which read the body themselves
  std::string_view service;
  std::string_view action;
};

// Writes exactly one complete answer.
using SoapHandler = void (*)(SoapCall& call);

// What a row needs before its handler runs.
enum class Needs {
  nothing,
  transaction,  // an open configuration transaction; otherwise 501, nothing changed
  // Also an open transaction, but the handler checks it and writes the
  // refusal itself (one that names the action differently).
  transaction_in_handler,
};

// One action of a service. A row without a handler belongs to a service
// that is not built yet and answers as an unknown action does (404). Rows
// that share a handler are aliases.
struct SoapAction {
  std::string_view name;
  bool upload;  // the handler reads the body itself; no item list
  Needs needs;
  SoapHandler handler;
};

struct SoapService {
  std::string_view name;
  std::span<const SoapAction> actions;  // empty for a service without actions
};

}  // namespace orvik::soap
