/*
 * Reads two records from a flash partition at fixed offsets. One is a four-byte time stamp,
 * written as a local date with an ordinal day; the other is a six-byte station MAC, written as
 * dash-separated hex. RecordArea opens the partition read-only for each call and closes it when
 * the call ends. A read of all 0xff bytes counts as nothing recorded.
 */
#include "template/page_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/paths.h"
#include "template/page_text.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kRecordPartition = "/dev/mtd12";
constexpr off_t kNtpStampOffset = 0x40000;
constexpr off_t kStationMacOffset = 0x40800;
constexpr std::size_t kMacBytes = 6;

// The record area, opened read-only for one function's read.
class RecordArea {
 public:
  RecordArea() {
    // When host_path gives an empty path, the descriptor stays -1 and is_open() reports false.
    std::string path = platform::host_path(kRecordPartition);
    if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~RecordArea() {
    if (fd_ >= 0) ::close(fd_);
  }
  RecordArea(const RecordArea&) = delete;
  RecordArea& operator=(const RecordArea&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // True when all of `size` bytes at `offset` were read.
  bool read(off_t offset, void* data, std::size_t size) const {
    // pread reads at the given offset without moving a file position. Any short read or error
    // counts as failure.
    return ::pread(fd_, data, size, offset) == static_cast<ssize_t>(size);
  }

 private:
  int fd_ = -1;
};

// Erased flash reads as all-ones: nothing was recorded there.
bool erased(const unsigned char* data, std::size_t size) {
  return std::all_of(data, data + size, [](unsigned char b) { return b == 0xff; });
}

// The day-of-month suffix the record page shows: 1st, 2nd, 3rd, 21st, ...
const char* ntp_stamp_format(int day) {
  // Days 11, 12 and 13 fall to the default, giving 11th, 12th and 13th; day 22 gives 22nd.
  switch (day) {
    case 1:
    case 21:
    case 31:
      return "%T, %b %dst, %Y";
    case 2:
    case 22:
      return "%T, %b %dnd, %Y";
    case 3:
    case 23:
      return "%T, %b %drd, %Y";
    default:
      return "%T, %b %dth, %Y";
  }
}

}  // namespace

void get_pot_ntpst(std::FILE* out, TemplateArgs) {
  RecordArea area;
  if (!area.is_open()) {
    platform::console("NTPST: open mtd POT error!");
    return;
  }
  std::array<unsigned char, sizeof(std::uint32_t)> raw;
  // A short read writes nothing at all, not even the erased placeholder.
  if (!area.read(kNtpStampOffset, raw.data(), raw.size())) return;
  if (erased(raw.data(), raw.size())) {
    write_text(out, "00-00-00");
    return;
  }
  std::uint32_t stamp;
  // Copying into the integer avoids an unaligned read; the bytes are taken in host byte order.
  std::memcpy(&stamp, raw.data(), sizeof stamp);
  const std::time_t t = static_cast<std::time_t>(stamp);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return;
  char text[64];
  // strftime returns 0 when the text does not fit, so an empty text would be written.
  std::size_t n = std::strftime(text, sizeof text, ntp_stamp_format(local.tm_mday), &local);
  write_text(out, std::string_view(text, n));
}

void get_pot_stamac(std::FILE* out, TemplateArgs) {
  RecordArea area;
  if (!area.is_open()) {
    platform::console("stamac: open mtd POT error!");
    return;
  }
  std::array<unsigned char, kMacBytes> mac;
  if (!area.read(kStationMacOffset, mac.data(), mac.size())) return;
  // An erased MAC is shown as 00-00-00-00-00-00, not ff-ff-ff-ff-ff-ff.
  if (erased(mac.data(), mac.size())) mac.fill(0);
  std::fprintf(out, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

}  // namespace orvik::template_
