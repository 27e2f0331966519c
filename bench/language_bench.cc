// Cost of the page language per request: the English table, one other
// language over it, and a page's worth of lookups; parsed (a table installed
// within the last second) and from the index a later request maps.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>

#include <cstdio>
#include <string>

#include "core/request_context.h"
#include "template/strings/language.h"
#include "template/strings/language_keys.h"
#include "template/strings/language_state.h"

namespace {

// A device root made once for the whole run.
std::string make_root() {
  char dir[] = "/tmp/orvik-bench-XXXXXX";
  std::string root = std::string(mkdtemp(dir)) + "/root";
  std::string cmd = std::string(ORVIK_SOURCE_DIR) + "/device/make-root " + root + " >/dev/null";
  if (std::system(cmd.c_str()) != 0) std::abort();
  setenv("ORVIK_ROOT", root.c_str(), 1);
  return root;
}

void load_and_look_up(benchmark::State& state) {
  using orvik::template_::LanguageState;
  for (auto _ : state) {
    LanguageState& lang = orvik::template_::language_state();
    lang = LanguageState{};
    if (!orvik::template_::load_language(lang, "/www/languages-gr.js")) state.SkipWithError("load");
    std::size_t total = 0;
    const auto& keys = orvik::template_::kCodeLanguageKeys;
    for (int i = 0; i < 100; ++i) total += orvik::template_::lookup_text(keys[i % keys.size()]).size();
    benchmark::DoNotOptimize(total);
  }
}

// Sets the language files' times to `age` seconds ago.
void age_language_files(const std::string& root, long age) {
  const std::time_t at = std::time(nullptr) - age;
  struct timespec times[2] = {{at, 0}, {at, 0}};
  for (const char* f : {"/www/languages-en.js", "/www/languages-gr.js"})
    utimensat(AT_FDCWD, (root + f).c_str(), times, 0);
}

void BM_ParseTwoLanguagesAnd100Lookups(benchmark::State& state) {
  static const std::string root = make_root();
  age_language_files(root, 0);  // just installed: not indexed yet
  load_and_look_up(state);
}
BENCHMARK(BM_ParseTwoLanguagesAnd100Lookups)->Unit(benchmark::kMicrosecond);

void BM_IndexedTwoLanguagesAnd100Lookups(benchmark::State& state) {
  static const std::string root = make_root();
  age_language_files(root, 60);
  load_and_look_up(state);
}
BENCHMARK(BM_IndexedTwoLanguagesAnd100Lookups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
