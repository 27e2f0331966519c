// Cost of the page language per request: the English table, one other
// language over it, and a page's worth of lookups.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

void BM_LoadTwoLanguagesAnd100Lookups(benchmark::State& state) {
  static const std::string root = make_root();
  using orvik::template_::LanguageState;
  for (auto _ : state) {
    LanguageState& lang = orvik::core::request().language;
    lang = LanguageState{};
    if (!orvik::template_::load_language(lang, "/www/languages-gr.js")) state.SkipWithError("load");
    std::size_t total = 0;
    const auto& keys = orvik::template_::kCodeLanguageKeys;
    for (int i = 0; i < 100; ++i) total += orvik::template_::lookup_text(keys[i % keys.size()]).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LoadTwoLanguagesAnd100Lookups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
