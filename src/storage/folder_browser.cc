// The folder browser of the share pages: a tree of nodes in the store
// ("node<k>", k from 0, dense; "nodevol<k>" the partitions' display names)
// that the page opens and closes one folder at a time. Every path the page
// sends must resolve, links followed, inside a present partition; links
// inside a share are never listed.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "apply/lists/form_support.h"
#include "core/config.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "storage/form_refusal.h"
#include "storage/mount_paths.h"
#include "storage/storage_forms.h"
#include "template/strings/language.h"

namespace orvik::storage {
namespace {

constexpr std::string_view kNodePrefix = "node";
constexpr std::string_view kNodeVolPrefix = "nodevol";
constexpr std::string_view kSelectedNode = "usb_selectedNode";
constexpr std::string_view kDeviceName = "usbDeviceName";
constexpr std::string_view kAllDevices = "all";
constexpr std::size_t kNodeNumberDigitsMax = 6;

std::string node_key(std::size_t k) { return std::string(kNodePrefix) + std::to_string(k); }
std::string nodevol_key(std::size_t k) { return std::string(kNodeVolPrefix) + std::to_string(k); }

std::vector<std::string> read_nodes() {
  std::vector<std::string> nodes;
  for (std::size_t k = 0;; ++k) {
    std::string_view v = core::config_get(node_key(k));
    if (v.empty()) break;
    nodes.emplace_back(v);
  }
  return nodes;
}

// Rewrites node0.. from `nodes` and unsets the keys after them that
// `old_count` says were in use.
void write_nodes(const std::vector<std::string>& nodes, std::size_t old_count) {
  for (std::size_t k = 0; k < nodes.size(); ++k) core::config_set(node_key(k), nodes[k]);
  for (std::size_t k = nodes.size(); k < old_count; ++k) core::config_unset(node_key(k));
}

void clear_nodes() {
  for (std::size_t k = 0; !core::config_get(node_key(k)).empty(); ++k) core::config_unset(node_key(k));
  for (std::size_t k = 1; !core::config_get(nodevol_key(k)).empty(); ++k) core::config_unset(nodevol_key(k));
}

// A node number the page may name: decimal digits, at most the node count
// (the number just after the last node included).
std::optional<std::size_t> node_number(std::string_view text, std::size_t count) {
  if (text.empty() || text.size() > kNodeNumberDigitsMax) return std::nullopt;
  std::size_t n = 0;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::from_chars(text.data(), text.data() + text.size(), n);
  if (n > count) return std::nullopt;
  return n;
}

// The parent field of a node; nullopt when it is not a number.
std::optional<long> parent_of(std::string_view node) {
  node = node.substr(0, node.find('*'));
  long parent = 0;
  auto [end, ec] = std::from_chars(node.data(), node.data() + node.size(), parent);
  if (ec != std::errc{} || end != node.data() + node.size()) return std::nullopt;
  return parent;
}

struct Entry {
  std::string name;
  bool directory;
};

// The entries of a directory that the browser shows: no hidden names, no
// links, directories and regular files only; sorted by name.
std::optional<std::vector<Entry>> visible_entries(std::string_view device_dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(platform::host_path(device_dir), ec);
  if (ec) return std::nullopt;
  std::vector<Entry> out;
  for (const auto& e : it) {
    std::string name = e.path().filename().string();
    if (name.starts_with('.')) continue;
    const auto status = e.symlink_status(ec);
    if (ec) continue;
    if (std::filesystem::is_directory(status))
      out.push_back({std::move(name), true});
    else if (std::filesystem::is_regular_file(status))
      out.push_back({std::move(name), false});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

bool has_subfolders(std::string_view device_dir) {
  const auto entries = visible_entries(device_dir);
  return entries && std::any_of(entries->begin(), entries->end(), [](const Entry& e) { return e.directory; });
}

std::string joined(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.ends_with('/')) path += '/';
  return path + std::string(name);
}

// Appends the entries of `dir` as nodes under `parent`.
void append_entries(std::vector<std::string>& nodes, std::string_view parent, std::string_view dir,
                    bool with_files) {
  const auto entries = visible_entries(dir);
  if (!entries) {
    platform::console_printf("Can't open directory %.*s\n", static_cast<int>(dir.size()), dir.data());
    return;
  }
  for (const Entry& e : *entries) {
    const std::string path = joined(dir, e.name);
    if (e.directory)
      nodes.push_back(std::string(parent) + '*' + e.name + "*0*" + path + '*' +
                      (has_subfolders(path) ? "1" : "0") + "*folder");
    else if (with_files)
      nodes.push_back(std::string(parent) + '*' + e.name + "*0*" + path + "*0*file");
  }
}

// The node list for one partition (its mount point) or, with "all", for
// every present partition with files.
void build_node_list(std::string_view device_path) {
  clear_nodes();
  const bool all = device_path == kAllDevices;
  std::vector<std::string> nodes;
  nodes.push_back("-1*" + std::string(template_::lookup_text("my_router")) + "*1*/mnt*1*folder");
  std::optional<std::string> first_mount;
  std::string trimmed(device_path);
  if (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.pop_back();
  for (const PartitionInfo& p : scan_partitions()) {
    if (p.present != 1 || (!all && p.mount_point != trimmed)) continue;
    const bool first = !first_mount;
    nodes.push_back(std::string("0*") + (first ? "1" : "0") + '*' + p.mount_point + '*' +
                    (has_subfolders(p.mount_point) ? "1" : "0") + "*folder");
    core::config_set(nodevol_key(nodes.size() - 1), p.label + '(' + p.drive_letter + ":)");
    if (first) first_mount = p.mount_point;
  }
  if (first_mount) append_entries(nodes, "1", *first_mount, all);
  write_nodes(nodes, 0);
  core::config_set(kSelectedNode, first_mount ? "1" : "0");
}

const std::regex& partition_path_pattern() {
  static const std::regex pattern("^/mnt/sd[a-z]{1}[0-9]{1,2}/?$");
  return pattern;
}

const std::regex& browsable_path_pattern() {
  static const std::regex pattern("^/mnt/sd[a-z]{1}[0-9]{1,2}/?.*$");
  return pattern;
}

// True when the path has the shape of a partition path and resolves inside
// a present partition.
bool browsable(std::string_view path) {
  const std::string text(path);
  return std::regex_match(text, browsable_path_pattern()) && partition_holding(path, scan_partitions());
}

void open_node(FieldList fields, int action, bool with_files) {
  const auto v = apply::required_fields<3>(fields, {"currentpath", "nodenumber", "nodevalue"});
  if (!v) return drop_action(action);
  const auto [path, number, value] = *v;
  std::vector<std::string> nodes = read_nodes();
  const std::optional<std::size_t> n = node_number(number, nodes.size());
  if (!n || value.empty()) return refuse(action);
  if (!browsable(path)) {
    platform::console_printf("Invalid directory %.*s\n", static_cast<int>(path.size()), path.data());
    return refuse(action);
  }
  const std::size_t old_count = nodes.size();
  if (*n == nodes.size()) nodes.emplace_back(value);
  else nodes[*n] = value;
  const std::string parent = std::to_string(*n);
  core::config_set(kSelectedNode, parent);
  append_entries(nodes, parent, path, with_files);
  write_nodes(nodes, old_count);
}

}  // namespace

void open_creat_window(FieldList, int) { core::config_set(kDeviceName, "U"); }

void open_browser_window(FieldList fields, int action) {
  const auto path = apply::form_value("devicePath", fields);
  if (!path) return drop_action(action);
  const std::string text(*path);
  if (std::regex_match(text, partition_path_pattern())) {
    if (!partition_holding(text, scan_partitions())) return refuse(action);
    core::config_set(kDeviceName, text);
    build_node_list(text);
  } else if (text == kAllDevices) {
    build_node_list(text);
  } else {
    clear_nodes();
  }
}

void browser_open(FieldList fields, int action) { open_node(fields, action, false); }
void file_browser_open(FieldList fields, int action) { open_node(fields, action, true); }

void browser_close(FieldList fields, int action) {
  const auto v = apply::required_fields<2>(fields, {"nodenumber", "nodevalue"});
  if (!v) return drop_action(action);
  const auto [number, value] = *v;
  std::vector<std::string> nodes = read_nodes();
  const std::optional<std::size_t> n = node_number(number, nodes.size());
  if (!n || value.empty()) return refuse(action);
  const std::size_t old_count = nodes.size();
  if (*n == nodes.size()) nodes.emplace_back(value);
  else nodes[*n] = value;
  core::config_set(kSelectedNode, std::to_string(*n));

  // Every node below the closed one goes, however deep. A node is below it
  // when following parents from it reaches it; the walk stops after as many
  // steps as there are nodes, so a loop among the parents ends.
  const long closed = static_cast<long>(*n);
  std::vector<bool> remove(nodes.size(), false);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (static_cast<long>(i) == closed) continue;
    std::optional<long> parent = parent_of(nodes[i]);
    for (std::size_t steps = 0; parent && *parent >= 0 && steps < nodes.size(); ++steps) {
      if (*parent == closed) {
        remove[i] = true;
        break;
      }
      if (static_cast<std::size_t>(*parent) >= nodes.size()) break;
      parent = parent_of(nodes[static_cast<std::size_t>(*parent)]);
    }
  }
  // Close the gaps, and point the parents of the nodes that stay at their
  // new numbers.
  std::vector<long> renumbered(nodes.size(), -1);
  long next = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (!remove[i]) renumbered[i] = next++;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (remove[i]) continue;
    std::string node = nodes[i];
    const std::optional<long> parent = parent_of(node);
    if (parent && *parent >= 0 && static_cast<std::size_t>(*parent) < nodes.size() &&
        renumbered[static_cast<std::size_t>(*parent)] >= 0)
      node = std::to_string(renumbered[static_cast<std::size_t>(*parent)]) + node.substr(node.find('*'));
    kept.push_back(std::move(node));
  }
  write_nodes(kept, old_count);
}

void browser_apply(FieldList fields, int action) {
  const auto v = apply::required_fields<2>(fields, {"save_path", "disk_lable"});
  if (!v) return drop_action(action);
  const auto [path, label] = *v;
  if (!path.starts_with(kMountRoot) || !partition_holding(path, scan_partitions())) return refuse(action);
  core::config_set("green_download_path", path);
  core::config_set("green_disk_lable", label);
}

}  // namespace orvik::storage
