/*
 * Checks a language table's archive entirely in memory. read_language_archive takes the bytes as
 * plain tar when the first header's checksum matches, and otherwise gunzips them; a Reader then
 * walks the tar blocks. At the outer level, one member named kInnerArchiveMember is set aside and
 * read afterwards by the same Reader, so the unpacked byte total and the member limit cover both
 * levels together. The first refusal stops everything and records the fault and the member name. A
 * result comes back with no fault only when it holds the three table files as regular files.
 */
#include "template/strings/language_archive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace orvik::template_ {
namespace {

// Tar data comes in 512-byte blocks: each member is one header block followed by its data, rounded
// up to whole blocks.
constexpr std::size_t kBlock = 512;
// Header fields: offset and length.
constexpr std::size_t kNameAt = 0, kNameLen = 100;
constexpr std::size_t kSizeAt = 124, kSizeLen = 12;
constexpr std::size_t kSumAt = 148, kSumLen = 8;
constexpr std::size_t kTypeAt = 156;
// Only when the ustar magic is present is the prefix field at offset 345 joined in front of the
// name.
constexpr std::size_t kMagicAt = 257;
constexpr std::size_t kPrefixAt = 345, kPrefixLen = 155;
constexpr std::string_view kUstarMagic = "ustar";
constexpr std::string_view kTablePrefix = "multi_lang";
constexpr std::uint8_t kGzip1 = 0x1f, kGzip2 = 0x8b;

// The text of a header field up to its first NUL; a field filled to its full length has no NUL and
// is returned whole.
std::string_view field(Bytes header, std::size_t at, std::size_t len) {
  std::string_view text(reinterpret_cast<const char*>(header.data()) + at, len);
  return text.substr(0, text.find('\0'));
}

// An octal header number; nullopt for anything else (also the base-256 form).
std::optional<std::uint64_t> octal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::uint64_t value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '7'; ++i) {
    // Stops before value * 8 could overflow 64 bits, so an overlong digit run is refused rather
    // than wrapped.
    if (value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(text[i] - '0');
    digits = true;
  }
  // Only blanks may follow the digits, so a field holding bytes outside '0' to '7' fails here; for
  // example " 0000644" gives 6*64 + 4*8 + 4 = 420.
  for (; i < text.size(); ++i)
    if (text[i] != ' ') return std::nullopt;
  // An empty or all-blank field has no digits and is refused rather than read as 0.
  if (!digits) return std::nullopt;
  return value;
}

bool all_zero(Bytes bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Sums all 512 header bytes as unsigned values, counting the eight checksum bytes as blanks (8 ×
// 32 = 256), and compares that sum with the stored octal value.
bool header_checksum_ok(Bytes header) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i)
    sum += (i >= kSumAt && i < kSumAt + kSumLen) ? std::uint8_t{' '} : header[i];
  // The field is six digits, a NUL and a blank, or padded otherwise.
  std::string_view stored(reinterpret_cast<const char*>(header.data()) + kSumAt, kSumLen);
  while (!stored.empty() && (stored.back() == '\0' || stored.back() == ' ')) stored.remove_suffix(1);
  // The raw field is not cut at its first NUL, so trailing NULs and blanks are trimmed first; a
  // NUL left inside makes octal() refuse it.
  std::optional<std::uint64_t> value = octal(stored);
  return value && *value == sum;
}

bool looks_like_tar(Bytes bytes) {
  // Data shorter than one block is never taken as tar, and only the first header is checked.
  return bytes.size() >= kBlock && header_checksum_ok(bytes.first(kBlock));
}

bool looks_like_gzip(Bytes bytes) { return bytes.size() >= 2 && bytes[0] == kGzip1 && bytes[1] == kGzip2; }

enum class Unzipped { ok, damaged, too_big };

// Decompresses gzip data into `out`, at most `cap` bytes.
Unzipped gunzip(Bytes data, std::size_t cap, std::string& out) {
  out.clear();
  if (!looks_like_gzip(data)) return Unzipped::damaged;
  z_stream z{};
  // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a raw zlib stream.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return Unzipped::damaged;
  std::array<unsigned char, 16384> chunk;
  // zlib only reads through next_in; the cast only drops const to fit its interface.
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  Unzipped result = Unzipped::damaged;
  for (;;) {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    // Any other zlib status, Z_BUF_ERROR included, leaves the result as damaged.
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
    // The cap is tested after each 16 KiB chunk, so `out` may pass `cap` by up to one chunk before
    // too_big is returned.
    if (out.size() > cap) {
      result = Unzipped::too_big;
      break;
    }
    if (status == Z_STREAM_END) {
      result = Unzipped::ok;
      break;
    }
    if (z.avail_in == 0 && z.avail_out != 0) break;  // the data ended early
  }
  // Runs on every path after a successful inflateInit2, freeing zlib's state.
  inflateEnd(&z);
  return result;
}

// The member name as parts: "./" and empty parts dropped; nullopt for an
// absolute name or one with "..".
std::optional<std::vector<std::string_view>> name_parts(std::string_view name) {
  if (name.starts_with('/')) return std::nullopt;
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    // Each part is cut at the next slash: "multi_lang//./a" gives {"multi_lang", "a"}, while
    // "multi_lang/../reboot" is refused at the ".." part.
    const std::size_t slash = name.find('/');
    std::string_view part = name.substr(0, slash);
    name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    parts.push_back(part);
  }
  return parts;
}

// Holds what both levels share: the output, the running total of member data bytes, and the inner
// archive found at the outer level.
struct Reader {
  ArchiveContents& out;
  std::size_t unpacked = 0;
  std::optional<std::string> inner;  // the inner archive, when this level has one

  // Records the fault and the offending name; returning false lets callers end a level with
  // `return refuse(...)`.
  bool refuse(ArchiveFault fault, std::string_view name) {
    out.fault = fault;
    out.refused = std::string(name);
    return false;
  }

  // Reads one tar level; `outer` allows the inner-archive member.
  bool read_level(Bytes tar, bool outer) {
    std::size_t at = 0;
    while (at < tar.size()) {
      const std::size_t left = tar.size() - at;
      // A tail shorter than a block is accepted only when it is all zero, so an archive cut inside
      // its end blocks still reads, but one cut inside a header does not.
      if (left < kBlock) return all_zero(tar.subspan(at)) || refuse(ArchiveFault::not_an_archive, {});
      Bytes header = tar.subspan(at, kBlock);
      if (all_zero(header)) return true;  // end of the archive
      if (!header_checksum_ok(header)) return refuse(ArchiveFault::not_an_archive, {});
      std::string name(field(header, kNameAt, kNameLen));
      const std::string_view prefix = field(header, kPrefixAt, kPrefixLen);
      if (field(header, kMagicAt, kUstarMagic.size()) == kUstarMagic && !prefix.empty())
        name = std::string(prefix) + "/" + name;
      const std::optional<std::uint64_t> size = octal(field(header, kSizeAt, kSizeLen));
      // Comparing the size with the whole span, before the cast and the rounding, keeps the padded
      // size from overflowing size_t.
      if (!size || *size > tar.size()) return refuse(ArchiveFault::not_an_archive, name);
      const std::size_t padded = (static_cast<std::size_t>(*size) + kBlock - 1) / kBlock * kBlock;
      // The data, rounded up to whole blocks, must fit after the header; for example, size 100
      // pads to 512 and needs 1024 bytes from `at`.
      if (padded > left - kBlock) return refuse(ArchiveFault::not_an_archive, name);
      Bytes data = tar.subspan(at + kBlock, static_cast<std::size_t>(*size));
      // `at` moves on before the member is judged, so the `continue` branches go straight to the
      // next header.
      at += kBlock + padded;

      const char type = static_cast<char>(header[kTypeAt]);
      // Type NUL is taken as a regular file; every other type, including links and extended
      // headers, refuses the archive.
      const bool file = type == '0' || type == '\0';
      const bool directory = type == '5';
      if (!file && !directory) return refuse(ArchiveFault::member_type, name);
      const std::optional<std::vector<std::string_view>> parts = name_parts(name);
      if (!parts) return refuse(ArchiveFault::member_name, name);
      if (parts->empty()) continue;  // "./"
      // The inner archive is set aside only at the outer level and only as a single-part file
      // name; a later member of that name replaces an earlier one.
      if (outer && file && parts->size() == 1 && (*parts)[0] == kInnerArchiveMember) {
        inner = std::string(reinterpret_cast<const char*>(data.data()), data.size());
        continue;
      }
      if ((*parts)[0] != kTablePrefix) return refuse(ArchiveFault::member_name, name);
      // Directories count here too, with zero bytes; the totals run over both levels because one
      // Reader reads both.
      unpacked += data.size();
      // The count is tested before adding, so a member arriving when kMembersMax are already held
      // is refused, even one that would only replace another.
      if (unpacked > kUnpackedBytesMax || out.members.size() >= kMembersMax)
        return refuse(ArchiveFault::too_big, name);
      ArchiveMember member;
      // The path is rebuilt from the cleaned parts, so "./multi_lang/x" and "multi_lang//x" become
      // the same path.
      for (std::string_view part : *parts) {
        if (!member.path.empty()) member.path += '/';
        member.path += part;
      }
      member.directory = directory;
      if (file) member.data.assign(reinterpret_cast<const char*>(data.data()), data.size());
      // A name given twice: the later member wins, as when unpacking.
      auto same = std::find_if(out.members.begin(), out.members.end(),
                               [&](const ArchiveMember& m) { return m.path == member.path; });
      if (same != out.members.end()) {
        *same = std::move(member);
      } else {
        out.members.push_back(std::move(member));
      }
    }
    return true;
  }
};

Bytes bytes_of(const std::string& s) { return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

bool has_file(const ArchiveContents& contents, std::string_view path) {
  // A directory at a required path does not count as the file.
  return std::any_of(contents.members.begin(), contents.members.end(),
                     [&](const ArchiveMember& m) { return !m.directory && m.path == path; });
}

}  // namespace

ArchiveContents read_language_archive(Bytes archive) {
  ArchiveContents contents;
  Reader reader{contents, 0, std::nullopt};
  const auto unzip_failed = [&](Unzipped result, std::string_view name) {
    contents.fault = result == Unzipped::too_big ? ArchiveFault::too_big : ArchiveFault::not_an_archive;
    contents.refused = std::string(name);
    return contents;
  };
  // A plain tar archive first; failing that, a compressed one.
  std::string unzipped;
  // `outer` views either the caller's bytes or `unzipped`, which lives to the end of the call, so
  // the view stays valid while it is read.
  Bytes outer = archive;
  if (!looks_like_tar(archive)) {
    const Unzipped result = gunzip(archive, kUnpackedBytesMax, unzipped);
    if (result != Unzipped::ok) return unzip_failed(result, {});
    outer = bytes_of(unzipped);
  }
  // A refusal is already stored in contents, so contents is returned as it stands.
  if (!reader.read_level(outer, true)) return contents;
  if (reader.inner) {
    const std::string packed = std::move(*reader.inner);
    reader.inner.reset();
    // The copy is kept as is when it lacks the gzip magic, so an uncompressed inner tar is read
    // too; otherwise gunzip clears `inner` and refills it.
    std::string inner = packed;
    if (looks_like_gzip(bytes_of(packed))) {
      const Unzipped result = gunzip(bytes_of(packed), kUnpackedBytesMax, inner);
      if (result != Unzipped::ok) return unzip_failed(result, kInnerArchiveMember);
    }
    if (!reader.read_level(bytes_of(inner), false)) return contents;
  }
  // Checked only after both levels are read, so the three files may come from either level.
  for (std::string_view needed : {kTableStringsMember, kTableRegionMember, kTableVersionMember}) {
    if (!has_file(contents, needed)) {
      contents.fault = ArchiveFault::incomplete;
      contents.refused = std::string(needed);
      return contents;
    }
  }
  return contents;
}

std::string_view archive_fault_text(ArchiveFault fault) {
  switch (fault) {
    case ArchiveFault::none: return "";
    case ArchiveFault::not_an_archive: return "not a language archive";
    case ArchiveFault::member_type: return "a member that is not a regular file or directory";
    case ArchiveFault::member_name: return "a member outside multi_lang/";
    case ArchiveFault::too_big: return "too much to unpack";
    case ArchiveFault::incomplete: return "a table file is missing";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace orvik::template_
