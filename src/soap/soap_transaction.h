// The configuration transaction: ConfigurationStarted opens it, setters of
// every service change keys without committing and leave restart markers,
// ConfigurationFinished commits and starts the marked restarts. The state
// lives in the key soap_config_state ("1" while open), so it carries from
// one call to the next, whichever client makes it.
#pragma once

#include "soap/soap_call.h"

namespace orvik::soap {

// Restart markers: /tmp/soap_action_<n> holds "1" while a restart is pending.
inline constexpr int kRestartWireless = 16;
inline constexpr int kRestartInternet = 1;
inline constexpr int kRestartLan = 13;

inline constexpr int kTransactionOpen = 1;
inline constexpr int kTransactionClosed = 2;

bool transaction_open();

void soap_mark_restart(int n);
// True when the marker was set; the marker is gone afterwards either way.
bool soap_take_restart(int n);

void configuration_started(SoapCall& call);
// Commits; only a successful commit closes the transaction and starts the
// restarts. A failed one answers 501, keeps the transaction open and the
// markers pending, so the app can finish again.
void configuration_finished(SoapCall& call);

}  // namespace orvik::soap
