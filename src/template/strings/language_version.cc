/*
 * Compares version texts number by number and picks which version of a language's strings counts
 * as installed. VersionReader walks one text from its first digit and hands out one number per
 * call to next(). language_version_newer pulls numbers from two readers in step until they differ
 * or both have ended. installed_language_version then uses that comparison to choose between the
 * built-in version file and the stored config value.
 */
#include "template/strings/language_version.h"

#include "core/config.h"
#include "core/text/status_files.h"
#include "template/strings/language.h"
#include "template/strings/language_table.h"

namespace orvik::template_ {
namespace {

// Once ended, next() keeps returning 0, so a shorter version reads as padded with zeros: "1.2"
// against "1.2.1" gives 1=1, 2=2, then 0<1, so it is newer.
struct VersionReader {
  std::string_view rest;
  bool ended = false;

  explicit VersionReader(std::string_view text) {
    std::size_t digit = text.find_first_of("0123456789");
    // A text with no digit starts out ended and reads as 0 throughout.
    rest = digit == std::string_view::npos ? std::string_view{} : text.substr(digit);
    ended = rest.empty();
  }

  // The next number; 0 once the version has ended.
  unsigned long long next() {
    if (ended) return 0;
    unsigned long long n = 0;
    std::size_t i = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
      // n stops growing at 10^12, so the multiply cannot overflow; further digits are still
      // consumed.
      if (n < 1'000'000'000'000ULL) n = n * 10 + static_cast<unsigned>(rest[i] - '0');
      ++i;
    }
    // An empty part reads as 0: "1..2" yields 1, 0, 2.
    if (i < rest.size() && (rest[i] == '.' || rest[i] == '-' || rest[i] == '_')) {
      rest.remove_prefix(i + 1);
    } else {
      ended = true;
    }
    return n;
  }
};

}  // namespace

bool language_version_newer(std::string_view current, std::string_view candidate) {
  VersionReader cur(current);
  VersionReader cand(candidate);
  for (;;) {
    unsigned long long a = cur.next();
    unsigned long long b = cand.next();
    if (a < b) return true;
    if (a > b) return false;
    // Equal numbers to the end of both texts mean not newer.
    if (cur.ended && cand.ended) return false;
  }
}

std::string installed_language_version(std::string_view language) {
  std::string builtin = core::read_first_line(kBuiltinVersionFile);
  std::string installed(core::config_get("StringTable_NonEnglish_Ver"));
  // A language without a built-in file always reports the stored version, whatever the built-in
  // file says.
  if (builtin_file_of(language).empty()) return installed;
  // The built-in strings win unless the downloaded table is of the language
  // being switched to and at least as new.
  bool builtin_preferred = core::config_get("New_Language") != core::read_first_line(kDownloadedRegionFile) ||
                           language_version_newer(installed, builtin);
  return builtin_preferred ? builtin : installed;
}

}  // namespace orvik::template_
