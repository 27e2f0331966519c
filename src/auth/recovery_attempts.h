// The limit on password-recovery guesses: after five wrong serial numbers or
// answers from one client within five minutes, that client's attempts are
// refused for five minutes. The failures live in one text file under /tmp,
// one line per client: its key and the uptimes of its latest failures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::auth {

inline constexpr std::string_view kRecoveryAttemptsFile = "/tmp/recovery_attempts";
// Wrong attempts within kRecoveryAttemptWindow seconds that start a lockout.
inline constexpr std::size_t kRecoveryAttemptsMax = 5;
inline constexpr long kRecoveryAttemptWindow = 300;
// Seconds a client stays refused after its last counted failure.
inline constexpr long kRecoveryLockout = 300;
// Clients remembered at once; the one whose last failure is oldest gives way.
inline constexpr std::size_t kRecoveryClientsMax = 64;

struct ClientAttempts {
  std::string client;
  std::vector<long> failures;  // uptimes, oldest first, at most kRecoveryAttemptsMax
};
using AttemptTable = std::vector<ClientAttempts>;

AttemptTable parse_attempts(std::string_view text);
std::string format_attempts(const AttemptTable& table);

// True while the client's last kRecoveryAttemptsMax failures lie within the
// window and the last of them is less than kRecoveryLockout seconds ago.
bool attempts_refused(const AttemptTable& table, std::string_view client, long now);

// Counts a failure at `now`; forgets failures too old to matter.
void add_failure(AttemptTable& table, std::string_view client, long now);

// Takes back the failure counted at `now` (one of them).
void withdraw_failure(AttemptTable& table, std::string_view client, long now);

// The file, under the login-state lock. An attempt is counted as failed
// before it is judged, so that simultaneous guesses cannot slip past the
// limit: begin returns false (and counts nothing) for a refused client, and
// an attempt that turns out right is withdrawn.
bool begin_recovery_attempt(std::string_view client, long now);
void withdraw_recovery_attempt(std::string_view client, long now);
// A completed recovery: the client's failures are forgotten.
void forget_recovery_attempts(std::string_view client);

}  // namespace orvik::auth
