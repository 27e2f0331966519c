// Cost of checking a 32 MiB firmware image: the model test and the checksum
// over the whole file, streamed through a fixed buffer. The label gives the
// rate and the process's peak resident memory, which must not grow with the
// image.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "maint/firmware_image.h"

namespace {

using namespace orvik;

constexpr std::string_view kImage = "/tmp/uhttp-upgrade.img";
constexpr long long kImageSize = 32LL << 20;
constexpr std::size_t kPiece = 1 << 16;

// A sandbox root holding a valid image: the header lines, pseudo-random
// body bytes (written piece by piece, never held whole) and a last byte
// that makes the sum 0xFF.
class BenchRoot {
 public:
  BenchRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvik-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/tmp");

    std::string head = "device:ZT640\nversion:V1.0.4.8\nregion:WW\n";
    head.resize(maint::kImageHeaderSize, '\0');
    std::ofstream out(root_ + std::string(kImage), std::ios::binary);
    out << head;
    std::uint8_t sum = 0;
    for (char c : head) sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(c));
    std::uint32_t lcg = 2463534242u;
    std::string piece(kPiece, '\0');
    for (long long left = kImageSize - static_cast<long long>(head.size()) - 1; left > 0;
         left -= static_cast<long long>(kPiece)) {
      const std::size_t n = static_cast<std::size_t>(std::min<long long>(left, kPiece));
      for (std::size_t i = 0; i < n; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        piece[i] = static_cast<char>(lcg >> 16);
        sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(piece[i]));
      }
      out.write(piece.data(), static_cast<std::streamsize>(n));
    }
    out.put(static_cast<char>(0xFF - sum));
  }
  ~BenchRoot() {
    ::unsetenv("ORVIK_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;

 private:
  std::string root_;
};

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), 0 when missing.
long status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

bool reset_peak_rss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void BM_VerifyFirmwareImage32MiB(benchmark::State& state) {
  BenchRoot root;
  double seconds = 0;
  const bool fresh_peak = reset_peak_rss();
  const long before_kib = status_kib("VmRSS");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int reason = maint::check_firmware_image(kImage);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reason != 0) {
      state.SkipWithError("the image was refused");
      break;
    }
  }
  const long peak_kib = status_kib("VmHWM");
  state.SetBytesProcessed(state.iterations() * kImageSize);
  // The bench process's own resident set (C++ runtime, benchmark library)
  // is larger than a request process's; the growth is the check's own.
  char label[160];
  std::snprintf(label, sizeof label, "%.0f MB/s, peak RSS %.2f MiB, %ld KiB above the RSS before%s",
                static_cast<double>(state.iterations()) * kImageSize / seconds / 1e6,
                static_cast<double>(peak_kib) / 1024.0, peak_kib - before_kib,
                fresh_peak ? "" : " (peak since start)");
  state.SetLabel(label);
}
BENCHMARK(BM_VerifyFirmwareImage32MiB)->Unit(benchmark::kMillisecond)->Iterations(16)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
