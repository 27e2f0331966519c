#include "core/config.h"

#include <array>
#include <cstring>

namespace orvik::core {
namespace {

// Keys are short; a longer one cannot name a setting and reads as unset.
constexpr std::size_t kKeyMax = 127;

struct KeyText {
  std::array<char, kKeyMax + 1> text{};
  bool ok = false;
  explicit KeyText(std::string_view name) {
    if (name.size() > kKeyMax) return;
    if (!name.empty()) std::memcpy(text.data(), name.data(), name.size());
    text[name.size()] = '\0';
    ok = true;
  }
};

}  // namespace

std::string_view config_get(std::string_view name) {
  KeyText key(name);
  if (!key.ok) return {};
  const char* v = ::config_get(key.text.data());
  return v ? std::string_view(v) : std::string_view();
}

std::string config_get_cut(std::string_view name, std::size_t max) {
  std::string_view v = config_get(name);
  return std::string(v.substr(0, max));
}

bool config_match(std::string_view name, std::string_view value) {
  return config_get(name) == value;
}

bool config_invmatch(std::string_view name, std::string_view value) {
  return !config_match(name, value);
}

int config_set(std::string_view name, std::string_view value) {
  KeyText key(name);
  // A value with a NUL cannot be stored whole: refuse it rather than cut it.
  if (!key.ok || value.find('\0') != std::string_view::npos) return -1;
  std::string v(value);
  return ::config_set(key.text.data(), v.c_str());
}

int config_unset(std::string_view name) {
  KeyText key(name);
  if (!key.ok) return -1;
  return ::config_unset(key.text.data());
}

int config_commit() { return ::config_commit(); }
int config_uncommit() { return ::config_uncommit(); }

}  // namespace orvik::core
