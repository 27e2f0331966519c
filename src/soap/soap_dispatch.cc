/*
 * Runs one SOAP request from its service and action names to a reply. An unknown service or
 * action, or an empty body, gets the unknown code, and the admission step may answer on its own.
 * An action that needs a transaction is refused outside one. Otherwise the body is parsed into
 * items, except for upload rows, and the row's handler runs. Every path drains the body and
 * returns how many declared bytes were left unread.
 */
#include "soap/soap_dispatch.h"

#include "soap/soap_client.h"
#include "soap/soap_envelope.h"
#include "soap/soap_response.h"
#include "soap/soap_services.h"
#include "soap/soap_transaction.h"

namespace orvik::soap {
namespace {

// Sites in slow-input reports.
constexpr int kDiscardSite = 1;
constexpr int kParseSite = 2;

// The body is drained before the reply, so the request is read to its declared end.
void answer_unknown(std::FILE* out, core::BodyInput& body, const SoapRequest& r) {
  body.set_site(kDiscardSite);
  body.drain();
  soap_respond_code(out, r.service.value_or(""), r.action.value_or(""), kCodeUnknown);
}

}  // namespace

long long execute_soap_action(std::FILE* out, std::FILE* in, const SoapRequest& r) {
  core::BodyInput body(in, r.body_length, "ExecuteSoapAction", kDiscardSite);
  const SoapService* service = r.service ? find_service(*r.service) : nullptr;
  // A declared body length of zero is answered as unknown, like a missing name.
  if (!service || !r.action || r.body_length == 0) {
    answer_unknown(out, body, r);
    return body.unread();
  }
  soap_state().client = make_client(r.remote_address, r.client_mac, r.user_agent);
  if (admit_call(out, body, service->name, *r.action, r.facts) == Admission::answered) {
    body.drain();
    return body.unread();
  }

  const SoapAction* row = find_action(*service, *r.action);
  if (!row || !row->handler) {
    answer_unknown(out, body, r);
    return body.unread();
  }
  if (row->needs == Needs::transaction && !transaction_open()) {
    body.drain();
    soap_respond_code(out, service->name, row->name, kCodeNotDone);
    return body.unread();
  }
  SoapItems items;
  if (!row->upload) {
    body.set_site(kParseSite);
    items = read_soap_items(body);
  }
  // An upload row's handler gets null items and a body that has not yet been drained.
  SoapCall call{out, body, row->upload ? nullptr : &items, service->name, row->name};
  row->handler(call);
  body.drain();
  return body.unread();
}

}  // namespace orvik::soap
