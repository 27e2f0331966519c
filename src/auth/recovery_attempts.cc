/*
 * Keeps, for each client, the stamps of its recent password-recovery attempts, one text line per
 * client, and refuses a client whose attempts came too close together. Each public function takes
 * the login-state lock, reads the whole table, changes it in memory and writes it back with
 * replace_text_file. begin_recovery_attempt stamps each allowed attempt as a failure up front;
 * withdraw_recovery_attempt takes back the stamp with the same now.
 */
#include "auth/recovery_attempts.h"

#include <algorithm>
#include <charconv>

#include "auth/login_files.h"
#include "auth/login_lock.h"
#include "core/text/status_files.h"

namespace orvik::auth {
namespace {

// A full table with room for the longest lines.
constexpr std::size_t kFileBytesMax = kRecoveryClientsMax * 256;
// Failures older than this can neither start nor prolong a lockout.
constexpr long kFailureMemory = kRecoveryAttemptWindow + kRecoveryLockout;

ClientAttempts* find(AttemptTable& table, std::string_view client) {
  for (ClientAttempts& entry : table)
    if (entry.client == client) return &entry;
  return nullptr;
}

const ClientAttempts* find(const AttemptTable& table, std::string_view client) {
  for (const ClientAttempts& entry : table)
    if (entry.client == client) return &entry;
  return nullptr;
}

// Drops stamps at least kFailureMemory old and stamps later than now, then every client left with
// none, so add_failure never meets an empty entry.
void forget_old(AttemptTable& table, long now) {
  for (ClientAttempts& entry : table)
    std::erase_if(entry.failures, [now](long t) { return now - t >= kFailureMemory || t > now; });
  std::erase_if(table, [](const ClientAttempts& e) { return e.failures.empty(); });
}

// Returns the next blank-separated word and leaves line at the blank after it; an empty word means
// the line is used up.
std::string_view next_word(std::string_view& line) {
  while (line.starts_with(' ')) line.remove_prefix(1);
  std::size_t end = line.find(' ');
  std::string_view word = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end);
  return word;
}

AttemptTable read_table() {
  // A missing file gives an empty table; only the first kFileBytesMax bytes are read.
  return parse_attempts(core::read_file_head(kRecoveryAttemptsFile, kFileBytesMax).value_or(""));
}

}  // namespace

AttemptTable parse_attempts(std::string_view text) {
  AttemptTable table;
  while (!text.empty() && table.size() < kRecoveryClientsMax) {
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    std::string_view client = next_word(line);
    if (client.empty()) continue;
    ClientAttempts entry{std::string(client), {}};
    for (std::string_view word = next_word(line); !word.empty(); word = next_word(line)) {
      long t = 0;
      auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), t);
      // A word that is not wholly a number, such as "12x", is skipped and the rest of the line is
      // still read.
      if (err != std::errc() || end != word.data() + word.size()) continue;
      entry.failures.push_back(t);
    }
    std::sort(entry.failures.begin(), entry.failures.end());
    if (entry.failures.size() > kRecoveryAttemptsMax)
      entry.failures.erase(entry.failures.begin(), entry.failures.end() - kRecoveryAttemptsMax);
    if (!entry.failures.empty()) table.push_back(std::move(entry));
  }
  return table;
}

std::string format_attempts(const AttemptTable& table) {
  std::string text;
  for (const ClientAttempts& entry : table) {
    text += entry.client;
    for (long t : entry.failures) text += " " + std::to_string(t);
    text += "\n";
  }
  return text;
}

bool attempts_refused(const AttemptTable& table, std::string_view client, long now) {
  const ClientAttempts* entry = find(table, client);
  if (!entry || entry->failures.size() < kRecoveryAttemptsMax) return false;
  // Refused while the stamps span less than the window and now lies from last up to last +
  // kRecoveryLockout - 1; a now before last is not refused.
  const long first = entry->failures.front();
  const long last = entry->failures.back();
  // While refused no failure is added, so these stay the five that started
  // the lockout until it ends.
  return last - first < kRecoveryAttemptWindow && now >= last && now - last < kRecoveryLockout;
}

void add_failure(AttemptTable& table, std::string_view client, long now) {
  forget_old(table, now);
  ClientAttempts* entry = find(table, client);
  if (!entry) {
    // A new client in a full table evicts the one whose newest stamp is oldest.
    if (table.size() >= kRecoveryClientsMax) {
      auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
        return a.failures.back() < b.failures.back();
      });
      table.erase(oldest);
    }
    table.push_back({std::string(client), {}});
    entry = &table.back();
  }
  entry->failures.push_back(now);
  if (entry->failures.size() > kRecoveryAttemptsMax) entry->failures.erase(entry->failures.begin());
}

void withdraw_failure(AttemptTable& table, std::string_view client, long now) {
  ClientAttempts* entry = find(table, client);
  if (!entry) return;
  // Searches from the newest, so the latest stamp equal to now is removed; next(at).base() is the
  // forward iterator to that same element.
  auto at = std::find(entry->failures.rbegin(), entry->failures.rend(), now);
  if (at != entry->failures.rend()) entry->failures.erase(std::next(at).base());
  std::erase_if(table, [](const ClientAttempts& e) { return e.failures.empty(); });
}

bool begin_recovery_attempt(std::string_view client, long now) {
  LoginStateLock lock;
  AttemptTable table = read_table();
  if (attempts_refused(table, client, now)) return false;
  add_failure(table, client, now);
  replace_text_file(kRecoveryAttemptsFile, format_attempts(table));
  return true;
}

void withdraw_recovery_attempt(std::string_view client, long now) {
  LoginStateLock lock;
  AttemptTable table = read_table();
  withdraw_failure(table, client, now);
  replace_text_file(kRecoveryAttemptsFile, format_attempts(table));
}

void forget_recovery_attempts(std::string_view client) {
  LoginStateLock lock;
  AttemptTable table = read_table();
  std::erase_if(table, [client](const ClientAttempts& e) { return e.client == client; });
  replace_text_file(kRecoveryAttemptsFile, format_attempts(table));
}

}  // namespace orvik::auth
