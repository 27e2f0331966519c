/*
 * Reads, writes and removes the share records of the configuration store, one '*'-separated record
 * per "shared_usb_folder<i>" key. split_star_record and format_share_record convert between the
 * stored text and ShareRecord. add_share_record and delete_share_record keep the keys dense so
 * readers can stop at the first empty one, and deletion moves each later "stowcloud_access<i>"
 * value along with its share.
 */
#include "storage/share_records.h"

#include "core/config.h"
#include "platform/console.h"

namespace orvik::storage {
namespace {

constexpr char kSeparator = '*';
constexpr std::string_view kSharePrefix = "shared_usb_folder";
constexpr std::string_view kCloudPrefix = "stowcloud_access";

// The text before the first separator; `rest` becomes the text after it.
std::optional<std::string_view> take_front(std::string_view& rest) {
  std::size_t at = rest.find(kSeparator);
  // With no separator `rest` is left as it was, so a later take still sees the whole text.
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view field = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return field;
}

// The text after the last separator; `rest` becomes the text before it.
std::optional<std::string_view> take_back(std::string_view& rest) {
  std::size_t at = rest.rfind(kSeparator);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view field = rest.substr(at + 1);
  rest = rest.substr(0, at);
  return field;
}

}  // namespace

std::string share_key(int index) { return std::string(kSharePrefix) + std::to_string(index); }
std::string cloud_access_key(int index) { return std::string(kCloudPrefix) + std::to_string(index); }

std::optional<ShareRecord> split_star_record(std::string_view text) {
  // Drops only the stored trailing line feed so that it does not end up in the suffix.
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::string_view rest = text;
  ShareRecord r;
  std::optional<std::string_view> front[4];
  for (auto& f : front) f = take_front(rest);
  std::optional<std::string_view> back[3];  // suffix, serial, vendor-model
  for (auto& b : back) b = take_back(rest);
  // Field 6 is the last one taken from the back, so with it all of 1-6
  // (and 7, 8) are there.
  if (!front[3] || !back[2]) {
    platform::console("EDIT ---- get value == NULL");
    return std::nullopt;
  }
  r.name = *front[0];
  r.folder = *front[1];
  r.read_access = *front[2];
  r.write_access = *front[3];
  r.label = rest;
  r.vendor_model = *back[2];
  r.serial = *back[1];
  r.suffix = *back[0];
  return r;
}

std::string format_share_record(const ShareRecord& r) {
  std::string out;
  for (const std::string* f : {&r.name, &r.folder, &r.read_access, &r.write_access, &r.label, &r.vendor_model,
                               &r.serial, &r.suffix}) {
    if (!out.empty()) out += kSeparator;
    out += *f;
  }
  return out + '\n';
}

ShareRecord share_of(std::string_view name, std::string_view folder, std::string_view read_access,
                     std::string_view write_access, const PartitionInfo& p) {
  return ShareRecord{std::string(name),  std::string(folder),  std::string(read_access), std::string(write_access),
                     p.label,            p.vendor_model,       p.serial,                 p.suffix};
}

std::optional<ShareRecord> read_share(int index) {
  std::string_view text = core::config_get(share_key(index));
  if (text.empty()) return std::nullopt;
  return split_star_record(text);
}

bool add_share_record(const ShareRecord& record) {
  for (int i = 0; i < kShareMax; ++i) {
    // Takes the first empty index, which is the end of the list while the keys stay dense.
    if (!core::config_get(share_key(i)).empty()) continue;
    core::config_set(share_key(i), format_share_record(record));
    return true;
  }
  return false;
}

void delete_share_record(int index) {
  if (index < 0 || index >= kShareMax) return;
  int i = index;
  // Each later non-empty record and its cloud-access value is copied one index down; the loop
  // stops at the first empty key or at the last index.
  for (; i + 1 < kShareMax && !core::config_get(share_key(i + 1)).empty(); ++i) {
    core::config_set(share_key(i), std::string(core::config_get(share_key(i + 1))));
    core::config_set(cloud_access_key(i), std::string(core::config_get(cloud_access_key(i + 1))));
  }
  // The last record copied down, or `index` itself when nothing followed it, is now surplus and is
  // removed. Deleting 0 of records 0-2 copies 1 to 0 and 2 to 1, then unsets 2.
  core::config_unset(share_key(i));
  core::config_unset(cloud_access_key(i));
}

}  // namespace orvik::storage
