// Cost of the largest upload the device accepts: a 40 MiB multipart body read
// from a stream and saved by get_postfile, as the firmware page receives it.
// The label gives the input rate over the whole run and the process's peak
// resident memory, which must stay small however big the body is.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/request_context.h"
#include "core/upload.h"

namespace {

using namespace orvik;

constexpr std::string_view kSaved = "/tmp/upload.img";
constexpr std::size_t kPiece = 1 << 16;

// A sandbox root holding the body file: part headers, pseudo-random image
// data (written piece by piece, never held whole) and the closing delimiter,
// exactly the largest accepted length.
class BenchRoot {
 public:
  BenchRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvik-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
    ::setenv("ORVIK_ROOT", root_.c_str(), 1);
    for (const char* dir : {"/tmp", "/dev"}) std::filesystem::create_directories(root_ + dir);

    const std::string head =
        "-----------------------------735323031399963166993862150\r\n"
        "Content-Disposition: form-data; name=\"mtenFWUpload\"; filename=\"ZT640-V1.0.2.16.img\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n";
    const std::string tail = "\r\n-----------------------------735323031399963166993862150--\r\n";
    std::ofstream out(body_path(), std::ios::binary);
    out << head;
    std::uint32_t lcg = 2463534242u;
    std::string piece(kPiece, '\0');
    long long data = core::kUploadMax - static_cast<long long>(head.size() + tail.size());
    for (long long left = data; left > 0; left -= static_cast<long long>(kPiece)) {
      for (char& c : piece) {
        lcg = lcg * 1103515245u + 12345u;
        c = static_cast<char>(lcg >> 16);
      }
      out.write(piece.data(), static_cast<std::streamsize>(std::min<long long>(left, kPiece)));
    }
    out << tail;
  }
  ~BenchRoot() {
    ::unsetenv("ORVIK_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;

  std::string body_path() const { return root_ + "/upload-body"; }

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

// Starts a new peak-memory measurement: the high-water mark drops to the
// current resident set. False when the kernel does not allow it.
bool reset_peak_rss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void BM_Upload40MiBThroughGetPostfile(benchmark::State& state) {
  BenchRoot root;
  double seconds = 0;
  bool fresh_peak = reset_peak_rss();
  long before_kib = status_kib("VmRSS");
  for (auto _ : state) {
    std::FILE* in = std::fopen(root.body_path().c_str(), "rb");
    if (!in) {
      state.SkipWithError("cannot open the body file");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    core::request().body_length = core::kUploadMax;
    int result = core::get_postfile(kSaved, in, core::kUploadMax);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fclose(in);
    if (result != 0) {
      state.SkipWithError("get_postfile did not save the upload");
      break;
    }
  }
  long peak_kib = status_kib("VmHWM");
  state.SetBytesProcessed(state.iterations() * core::kUploadMax);
  // The bench process's own resident set (dynamically linked C++ runtime and
  // benchmark library) is larger than a request process's; the growth is
  // what the upload itself costs.
  char label[160];
  std::snprintf(label, sizeof label, "%.0f MB/s of input, peak RSS %.2f MiB, %ld KiB above the RSS before%s",
                static_cast<double>(state.iterations()) * core::kUploadMax / seconds / 1e6,
                static_cast<double>(peak_kib) / 1024.0, peak_kib - before_kib,
                fresh_peak ? "" : " (peak since start)");
  state.SetLabel(label);
}
BENCHMARK(BM_Upload40MiBThroughGetPostfile)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
