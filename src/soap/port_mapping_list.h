// "/tmp/upnp_pmlist": the port mappings the app and the device's UPnP
// service share, one "ENABLED;PROTOCOL;INTERNAL;EXTERNAL;CLIENT;DESCRIPTION;
// @#$&*!" line each. Read whole for one action; every rewrite makes the
// firewall apply the list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::soap {

inline constexpr std::string_view kPortMappingFile = "/tmp/upnp_pmlist";
inline constexpr std::string_view kPortMappingEnd = " @#$&*!";
inline constexpr std::size_t kPortMappingsMax = 10;
inline constexpr std::size_t kMappingDescriptionMax = 64;

struct PortMapping {
  bool enabled = true;
  std::string protocol;
  std::string internal_port;
  std::string external_port;
  std::string client;
  std::string description;
};

// The entries in file order; an empty list when the file is missing,
// nullopt when it exists but cannot be read. Malformed lines are skipped.
std::optional<std::vector<PortMapping>> load_port_mappings();

// One line as the file holds it.
std::string port_mapping_line(const PortMapping& m);

// Parses one line (without its line feed); nullopt for a line the list
// skips.
std::optional<PortMapping> parse_port_mapping(std::string_view line);

// Replaces the file (empty for no entries) and restarts the firewall. False,
// leaving file and firewall as they were, when it cannot be written.
bool save_port_mappings(const std::vector<PortMapping>& mappings);

}  // namespace orvik::soap
