// Text form of the store's files: one "key=value" line per key, keys in
// byte order, '\n' and '\\' in values written as the two characters "\n"
// and "\\". The same form is used by the defaults, the persistent copy, the
// working copy and the body of a backup file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::configstore {

inline constexpr std::size_t kKeyMaxLength = 127;
inline constexpr std::size_t kValueMaxLength = 65535;

// A value the store can hold: at most kValueMaxLength bytes and no NUL
// (the callers read values as C strings).
bool valid_value(std::string_view value);

struct Setting {
  std::string_view key;
  std::string_view value;  // followed by a NUL: value.data() is a C string
};

// One parsed store file. The text is held once: values are unescaped in
// place and each ends with a NUL where its line feed was, so a lookup hands
// out a C string without copying anything.
class StoreText {
 public:
  StoreText() = default;

  // Every line must be a valid key, '=', and a value with only the two
  // escapes above, ended by a line feed. Lines may come in any order but a
  // key may appear only once. nullopt on the first fault.
  static std::optional<StoreText> parse(std::string_view text);

  // Sorted by key.
  const std::vector<Setting>& settings() const { return settings_; }
  // nullptr when the key is not set.
  const Setting* find(std::string_view key) const;

  // The file text of these settings.
  std::string format() const;
  // The file text with one key set to `value`, or removed when it is nullopt.
  std::string format_changed(std::string_view key, std::optional<std::string_view> value) const;

 private:
  std::unique_ptr<char[]> buffer_;  // stays put when the object moves
  std::vector<Setting> settings_;
};

}  // namespace orvik::configstore
