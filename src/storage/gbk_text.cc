#include "storage/gbk_text.h"

#include <iconv.h>

#include <array>

#include "storage/partition_scan.h"

namespace orvik::storage {
namespace {

constexpr unsigned char kLeadFirst = 0x81;
constexpr unsigned char kLeadLast = 0xFE;
constexpr unsigned char kTrailFirst = 0x40;
constexpr unsigned char kTrailInvalid = 0xFF;

// Owns one conversion descriptor and closes it when it goes out of scope.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

bool looks_like_gbk(std::string_view text) {
  if (text.size() < 2) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  return first >= kLeadFirst && first <= kLeadLast && second >= kTrailFirst && second != kTrailInvalid;
}

std::string disk_text_utf8(std::string_view text) {
  if (!looks_like_gbk(text)) return std::string(text);
  Converter converter("UTF-8", "GBK");
  if (!converter.ok()) return std::string(text);
  std::string in(text);  // iconv wants a mutable input pointer
  std::array<char, kVendorModelMax> buffer{};
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = buffer.data();
  std::size_t out_left = buffer.size();
  // On an invalid or cut-off sequence, or a full buffer, iconv stops after
  // the last whole character it converted; that much is kept.
  ::iconv(converter.get(), &in_at, &in_left, &out_at, &out_left);
  return std::string(buffer.data(), static_cast<std::size_t>(out_at - buffer.data()));
}

}  // namespace orvik::storage
