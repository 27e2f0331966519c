// Failed logins and lock-out. Every refused login counts against the client
// (hardware address and User-Agent): the fifth failure in a row locks that
// client out for 30 seconds. Beside it a ceiling per hardware address: ten
// failures within 30 seconds lock the address for 30 seconds whatever
// User-Agent it sends, so changing the User-Agent buys no further guesses.
//
//   /tmp/soap_block_table      per client: "count<n>=", "agent<n>=", "mac<n>=",
//                              "locked_time<n>=" lines, then "num=<count>;"
//   /tmp/soap_mac_block_table  per address: "mac<n>=", "count<n>=", "since<n>=",
//                              "locked_time<n>=" lines, then "num=<count>;"
// Both are changed under an exclusive flock on /tmp/soap_block_table.lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "soap/soap_client.h"

namespace orvik::soap {

inline constexpr std::string_view kBlockTableFile = "/tmp/soap_block_table";
inline constexpr std::string_view kMacBlockTableFile = "/tmp/soap_mac_block_table";
inline constexpr std::string_view kBlockTableLock = "/tmp/soap_block_table.lock";

// Failures in a row that lock a client, and for how long (seconds of uptime).
inline constexpr long kFailuresToLock = 5;
inline constexpr long kLockSeconds = 30;
// Failures of one hardware address within kLockSeconds that lock it.
inline constexpr long kAddressFailuresToLock = 10;

struct BlockEntry {
  long count = 0;
  std::string agent;
  std::string mac;
  long locked_until = 0;
};

struct AddressBlockEntry {
  std::string key;  // the hardware address, or "ip:" and the address when it is unknown
  long count = 0;
  long since = 0;   // the first failure of the current window
  long locked_until = 0;
};

// The tables as they stand at `now`: entries whose lock or window has run
// out are gone, as are malformed ones.
std::vector<BlockEntry> read_block_table(long now);
std::vector<AddressBlockEntry> read_address_block_table(long now);

// True while the client, or its hardware address, is locked out.
bool soap_is_locked(const SoapClient& client, long now);
// Counts one failure for the client and for its hardware address.
void soap_record_failure(const SoapClient& client, long now);
// A successful login: the client's count and its address's count start again.
void soap_clear_failures(const SoapClient& client, long now);

}  // namespace orvik::soap
