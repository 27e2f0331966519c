// Cost of the configuration store as a request process sees it: the first
// reads of a fresh process (the working copy is read and parsed once, then
// each get is a stat and a lookup), and one change (lock, write, rename).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "configstore.h"

namespace {

constexpr int kStoreKeys = 3000;
constexpr int kGetsPerRequest = 200;

// A sandbox root whose working copy holds kStoreKeys settings shaped like a
// router's: short names with a record number, short values, a few long or
// multi-line ones.
class BenchRoot {
 public:
  BenchRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvik-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
    std::string text;
    for (int i = 0; i < kStoreKeys; ++i) {
      // Long and escaped values now and then.
      std::string value = i % 50 == 0 ? std::string(300, 'x') + "\\nsecond line\\\\"
                                      : "value_" + std::to_string(i * 7919 % 100000);
      text += key(i) + "=" + value + "\n";
    }
    // Out of order on purpose: the store sorts it once when it first writes.
    std::filesystem::create_directories(root_ + "/tmp/config");
    std::ofstream(root_ + "/tmp/config/working", std::ios::binary) << text;
    if (config_set("bench_ready", "1") != 0) std::abort();
    init_libconfig(0);
  }
  ~BenchRoot() {
    init_libconfig(0);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;

  static std::string key(int i) {
    static constexpr const char* kNames[] = {"wl_ssid",   "forwarding",  "static_router",
                                             "wan_proto", "http_passwd", "block_site"};
    return std::string(kNames[i % std::size(kNames)]) + std::to_string(i);
  }

 private:
  std::string root_;
};

void BM_FreshProcessReadsAndAnswers200Gets(benchmark::State& state) {
  BenchRoot root;
  std::vector<std::string> keys;
  for (int i = 0; i < kGetsPerRequest; ++i) {
    // Mostly present keys, some never set, as a settings page asks.
    keys.push_back(i % 10 == 9 ? "unset_key" + std::to_string(i)
                               : BenchRoot::key(i * 37 % kStoreKeys));
  }
  for (auto _ : state) {
    init_libconfig(0);  // what a new request process starts with
    for (const std::string& k : keys) benchmark::DoNotOptimize(config_get(k.c_str()));
  }
}
BENCHMARK(BM_FreshProcessReadsAndAnswers200Gets)->Unit(benchmark::kMicrosecond);

void BM_OneSetIn3000Keys(benchmark::State& state) {
  BenchRoot root;
  benchmark::DoNotOptimize(config_get("wan_proto3"));
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (config_set("wan_proto3", flip ? "pppoe" : "dhcp") != 0) state.SkipWithError("set failed");
  }
}
BENCHMARK(BM_OneSetIn3000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
