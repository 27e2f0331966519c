#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "configstore.h"
#include "store_paths.h"

namespace orvik::configstore {
namespace {

enum class LoadStatus { ok, missing, broken };

struct Loaded {
  LoadStatus status = LoadStatus::broken;
  StoreText text;
};

Loaded load_store_file(std::string_view device_path) {
  FileText file = read_file(host_path(device_path));
  if (file.status == ReadStatus::missing) return {LoadStatus::missing, {}};
  if (file.status != ReadStatus::ok) return {};
  std::optional<StoreText> text = StoreText::parse(file.text);
  if (!text) return {};
  return {LoadStatus::ok, std::move(*text)};
}

// The persistent copy when there is a readable one, else the factory
// defaults; no defaults file means no keys. nullopt when the defaults that
// were asked for are damaged.
std::optional<StoreText> source_text(bool persistent_first) {
  if (persistent_first) {
    Loaded persistent = load_store_file(kPersistentPath);
    if (persistent.status == LoadStatus::ok) return std::move(persistent.text);
  }
  Loaded defaults = load_store_file(kDefaultsPath);
  if (defaults.status == LoadStatus::ok) return std::move(defaults.text);
  if (defaults.status == LoadStatus::missing) return StoreText{};
  return std::nullopt;
}

std::optional<FileLock> lock_store() { return FileLock::acquire(host_path(kLockPath)); }

}  // namespace

const StoreText& Store::current() {
  if (read_once_ && checked_ && loaded_) return text_;
  checked_ = true;
  const std::string& path = working_host_path();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!(loaded_ && stamp_ && *stamp_ == stamp_of(st))) read_working(path);
    return text_;
  }
  // Missing: make it, unless this process already found that it cannot.
  if (errno == ENOENT && !(loaded_ && !stamp_)) create_working();
  return text_;
}

bool Store::read_working(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return false;
  FileText file = read_open_file(fd.get(), st);
  if (file.status != ReadStatus::ok) return false;
  std::optional<StoreText> parsed = StoreText::parse(file.text);
  stamp_ = stamp_of(st);
  held_ = std::move(fd);
  loaded_ = true;
  // A damaged copy leaves the last good one in place for readers.
  working_broken_ = !parsed;
  if (parsed) text_ = std::move(*parsed);
  return parsed.has_value();
}

bool Store::load_locked() {
  std::string path = host_path(kWorkingPath);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    bool fresh = loaded_ && stamp_ && *stamp_ == stamp_of(st);
    if (!fresh && !read_working(path)) return false;
    return !working_broken_;
  }
  if (errno != ENOENT) return false;
  // First use since boot.
  return write_working_locked(source_text(true).value_or(StoreText{}).format());
}

bool Store::write_working_locked(std::string text) {
  UniqueFd fd;
  FileStamp stamp;
  std::optional<StoreText> parsed = StoreText::parse(text);
  if (!parsed ||
      !replace_locked_file(host_path(kWorkingPath), text, Durability::volatile_file, &fd, &stamp)) {
    // What is in memory may now differ from the file: read it again next time.
    forget();
    return false;
  }
  text_ = std::move(*parsed);
  stamp_ = stamp;
  held_ = std::move(fd);
  loaded_ = true;
  working_broken_ = false;
  return true;
}

void Store::create_working() {
  std::optional<FileLock> lock = lock_store();
  if (lock && load_locked()) return;
  if (loaded_) return;
  // No working copy can be kept (read-only or full /tmp): answer from the
  // files it would have been made from; every change will be refused.
  text_ = source_text(true).value_or(StoreText{});
  loaded_ = true;
  stamp_.reset();
  held_.reset();
}

int Store::change(std::string_view key, std::optional<std::string_view> value) {
  if (!valid_key(key) || (value && !valid_value(*value))) return -1;
  // The caller's texts may point into text_, which the reload replaces.
  std::string k(key);
  std::optional<std::string> v;
  if (value) v.emplace(*value);
  std::optional<FileLock> lock = lock_store();
  if (!lock || !load_locked()) return -1;
  const Setting* now = text_.find(k);
  if (v ? now != nullptr && now->value == *v : now == nullptr) return 0;
  return write_working_locked(text_.format_changed(k, v)) ? 0 : -1;
}

int Store::set(std::string_view key, std::string_view value) { return change(key, value); }

int Store::unset(std::string_view key) { return change(key, std::nullopt); }

int Store::commit() {
  std::optional<FileLock> lock = lock_store();
  if (!lock || !load_locked()) return -1;
  return replace_locked_file(host_path(kPersistentPath), text_.format(), Durability::flushed) ? 0
                                                                                              : -1;
}

int Store::replace_from(Source source) {
  std::optional<FileLock> lock = lock_store();
  if (!lock) return -1;
  // Read under the lock so that a commit running at the same time is either
  // wholly before or wholly after.
  std::optional<StoreText> text = source_text(source == Source::persistent_or_defaults);
  if (!text) return -1;
  return write_working_locked(text->format()) ? 0 : -1;
}

int Store::uncommit() { return replace_from(Source::persistent_or_defaults); }

int Store::reset_to_defaults() { return replace_from(Source::defaults); }

int Store::replace(const StoreText& text) {
  std::optional<FileLock> lock = lock_store();
  if (!lock) return -1;
  return write_working_locked(text.format()) ? 0 : -1;
}

void Store::forget() {
  checked_ = false;
  text_ = StoreText{};
  loaded_ = false;
  stamp_.reset();
  held_.reset();
  working_broken_ = false;
}

Store& process_store() {
  static Store store;
  return store;
}

void read_working_copy_once(bool once) { process_store().read_once(once); }

void recheck_working_copy() { process_store().recheck(); }

void for_each(const std::function<void(std::string_view key, std::string_view value)>& fn) {
  // Copies, so that fn may call the store.
  std::vector<std::pair<std::string, std::string>> settings;
  for (const Setting& s : process_store().current().settings())
    settings.emplace_back(s.key, s.value);
  for (const auto& [key, value] : settings) fn(key, value);
}

}  // namespace orvik::configstore

namespace cs = orvik::configstore;

extern "C" {

const char* config_get(const char* name) {
  if (name == nullptr || !cs::valid_key(name)) return "";
  const cs::Setting* setting = cs::process_store().current().find(name);
  return setting != nullptr ? setting->value.data() : "";
}

int config_set(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return -1;
  return cs::process_store().set(name, value);
}

int config_unset(const char* name) {
  if (name == nullptr) return -1;
  return cs::process_store().unset(name);
}

int config_match(const char* name, const char* value) {
  if (value == nullptr) return 0;
  // value may be a config_get result that the reload below would free.
  std::string wanted(value);
  return wanted == config_get(name) ? 1 : 0;
}

int config_invmatch(const char* name, const char* value) {
  return config_match(name, value) ? 0 : 1;
}

int config_commit(void) { return cs::process_store().commit(); }

int config_uncommit(void) { return cs::process_store().uncommit(); }

int config_default(void) { return cs::process_store().reset_to_defaults(); }

void init_libconfig(int /*flags*/) { cs::process_store().forget(); }

}  // extern "C"
