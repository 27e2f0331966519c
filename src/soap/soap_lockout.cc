/*
 * Keeps two failure tables in files and decides lock-outs from them. One table is keyed by
 * User-Agent and hardware address. The other is keyed by the hardware address alone, or by "ip:"
 * plus the IP when the address is unknown. The readers drop malformed and expired entries, so each
 * rewrite also prunes them. soap_record_failure reads, counts and rewrites both tables under one
 * exclusive hold of the lock file; soap_clear_failures does the same with removal; soap_is_locked
 * only reads, under a shared hold.
 */
#include "soap/soap_lockout.h"

#include <algorithm>

#include "platform/console.h"
#include "soap/soap_table_file.h"

namespace orvik::soap {
namespace {

// Longest hardware address or address key a read entry may hold; longer ones are dropped as
// malformed.
constexpr std::size_t kMacFieldMax = 128;

// The end is inclusive: a lock set at 110 runs until 140, so the client is still locked at 140 and
// free at 141. An entry below kFailuresToLock is never locked, whatever its time.
bool is_locked(const BlockEntry& e, long now) {
  return e.count >= kFailuresToLock && now <= e.locked_until;
}
// locked_until stays 0 until the address reaches its ceiling, so 0 means the address is only being
// counted.
bool is_locked(const AddressBlockEntry& e, long now) {
  return e.locked_until != 0 && now <= e.locked_until;
}

std::string address_key(const SoapClient& client) {
  return client.mac.empty() ? "ip:" + client.address : client.mac;
}

// The IP plays no part; only the agent and the hardware address must both match.
bool same_client(const BlockEntry& e, const SoapClient& client) {
  return e.agent == client.agent && e.mac == client.mac;
}

// Records are numbered from 1 in table order and end with the count, the layout read_block_table
// reads back. Callers here ignore the result, so a failed write is only logged and the change is
// lost.
bool write_block_table(const std::vector<BlockEntry>& entries) {
  std::string text;
  std::size_t n = 0;
  for (const BlockEntry& e : entries) {
    ++n;
    append_field(text, "count", n, e.count);
    append_field(text, "agent", n, e.agent);
    append_field(text, "mac", n, e.mac);
    append_field(text, "locked_time", n, e.locked_until);
  }
  text += "num=" + std::to_string(n) + ";\n";
  if (write_table(kBlockTableFile, text)) return true;
  platform::console("orvik-cgi--------------open block file failed!");
  return false;
}

// Same layout for the address table; the key goes under the "mac" name even when it is an "ip:"
// key.
bool write_address_table(const std::vector<AddressBlockEntry>& entries) {
  std::string text;
  std::size_t n = 0;
  for (const AddressBlockEntry& e : entries) {
    ++n;
    append_field(text, "mac", n, e.key);
    append_field(text, "count", n, e.count);
    append_field(text, "since", n, e.since);
    append_field(text, "locked_time", n, e.locked_until);
  }
  text += "num=" + std::to_string(n) + ";\n";
  if (write_table(kMacBlockTableFile, text)) return true;
  platform::console("orvik-cgi--------------open block file failed!");
  return false;
}

// A full table makes room by dropping its oldest entry that is not locked;
// false when every entry is locked.
template <typename Entry>
bool make_room(std::vector<Entry>& entries, long now) {
  // Reads cap tables at kTableRecordsMax, so one erase is enough to get below the cap.
  if (entries.size() < kTableRecordsMax) return true;
  // Entries are appended at the back, so the first unlocked one from the front is the oldest.
  auto oldest = std::find_if(entries.begin(), entries.end(),
                             [now](const Entry& e) { return !is_locked(e, now); });
  if (oldest == entries.end()) return false;
  entries.erase(oldest);
  return true;
}

void count_client_failure(std::vector<BlockEntry>& entries, const SoapClient& client, long now) {
  // Searched from the back, so if a pair appears more than once the newest record takes the count.
  auto it = std::find_if(entries.rbegin(), entries.rend(),
                         [&](const BlockEntry& e) { return same_client(e, client); });
  BlockEntry* entry;
  if (it != entries.rend()) {
    entry = &*it;
  } else {
    // With every slot locked, the failure goes uncounted rather than growing the table.
    if (!make_room(entries, now)) return;
    entries.push_back({0, client.agent, client.mac, 0});
    entry = &entries.back();
  }
  // Only the failure that reaches the threshold sets the lock, so later failures during it raise
  // the count without extending it. Once the lock runs out, the reader drops the entry and
  // counting restarts at 1.
  if (++entry->count == kFailuresToLock) entry->locked_until = now + kLockSeconds;
}

void count_address_failure(std::vector<AddressBlockEntry>& entries, const SoapClient& client,
                           long now) {
  const std::string key = address_key(client);
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const AddressBlockEntry& e) { return e.key == key; });
  if (it == entries.end()) {
    if (!make_room(entries, now)) return;
    // The window opens at this first failure.
    entries.push_back({key, 0, now, 0});
    it = entries.end() - 1;
  }
  // The guard on locked_until sets the lock only once; e.g. first failure at 100 and tenth at 110
  // lock until 140.
  if (++it->count >= kAddressFailuresToLock && it->locked_until == 0)
    it->locked_until = now + kLockSeconds;
}

}  // namespace

std::vector<BlockEntry> read_block_table(long now) {
  TableFields t = read_table(kBlockTableFile);
  std::vector<BlockEntry> entries;
  // The stored count is not trusted beyond the cap.
  const std::size_t n = std::min(t.count(), kTableRecordsMax);
  for (std::size_t i = 1; i <= n; ++i) {
    BlockEntry e{t.number("count", i), std::string(t.text("agent", i)), std::string(t.text("mac", i)),
                 t.number("locked_time", i)};
    if (e.agent.size() > kAgentMax || e.mac.size() > kMacFieldMax) continue;
    // An expired lock removes the whole entry, count included.
    if (e.count >= kFailuresToLock && now > e.locked_until) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<AddressBlockEntry> read_address_block_table(long now) {
  TableFields t = read_table(kMacBlockTableFile);
  std::vector<AddressBlockEntry> entries;
  const std::size_t n = std::min(t.count(), kTableRecordsMax);
  for (std::size_t i = 1; i <= n; ++i) {
    AddressBlockEntry e{std::string(t.text("mac", i)), t.number("count", i), t.number("since", i),
                        t.number("locked_time", i)};
    if (e.key.empty() || e.key.size() > kMacFieldMax) continue;
    // An unlocked address ages out kLockSeconds after its first failure: since=100 is dropped from
    // 131 on, so ten failures must fall within 100..130 to lock.
    bool over = e.locked_until != 0 ? now > e.locked_until : now > e.since + kLockSeconds;
    if (over) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool soap_is_locked(const SoapClient& client, long now) {
  TableLock lock(kBlockTableLock, TableLock::shared);
  for (const BlockEntry& e : read_block_table(now))
    if (same_client(e, client) && is_locked(e, now)) return true;
  const std::string key = address_key(client);
  for (const AddressBlockEntry& e : read_address_block_table(now))
    if (e.key == key && is_locked(e, now)) return true;
  return false;
}

void soap_record_failure(const SoapClient& client, long now) {
  // One exclusive hold covers both read-modify-writes, so concurrent failures are neither lost nor
  // split between the tables.
  TableLock lock(kBlockTableLock, TableLock::exclusive);
  std::vector<BlockEntry> entries = read_block_table(now);
  count_client_failure(entries, client, now);
  write_block_table(entries);
  std::vector<AddressBlockEntry> addresses = read_address_block_table(now);
  count_address_failure(addresses, client, now);
  write_address_table(addresses);
}

void soap_clear_failures(const SoapClient& client, long now) {
  TableLock lock(kBlockTableLock, TableLock::exclusive);
  // Rewritten even when nothing matched, which also drops the entries the read found expired.
  std::vector<BlockEntry> entries = read_block_table(now);
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const BlockEntry& e) { return same_client(e, client); });
  // Only the first matching client record goes, whereas every address record with the key is
  // erased below.
  if (it != entries.end()) entries.erase(it);
  write_block_table(entries);
  std::vector<AddressBlockEntry> addresses = read_address_block_table(now);
  const std::string key = address_key(client);
  std::erase_if(addresses, [&](const AddressBlockEntry& e) { return e.key == key; });
  write_address_table(addresses);
}

}  // namespace orvik::soap
