// Builders of language table files for the unit tests: tar members, gzip,
// the nested archive of a table and the table file around it.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "template/strings/language_table_file.h"

namespace orvik::template_::testing {

inline Bytes bytes_of(const std::string& s) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// One ustar member: header and data padded to 512 bytes. `size_field`
// replaces the octal size when given.
inline std::string tar_member(std::string_view name, std::string_view data, char type = '0',
                              std::string_view link = {}, std::string_view size_field = {}) {
  std::string header(512, '\0');
  if (!name.empty()) std::memcpy(header.data(), name.data(), std::min<std::size_t>(name.size(), 100));
  std::snprintf(header.data() + 100, 8, "%07o", 0644);
  std::snprintf(header.data() + 108, 8, "%07o", 0);
  std::snprintf(header.data() + 116, 8, "%07o", 0);
  if (size_field.empty()) {
    std::snprintf(header.data() + 124, 12, "%011o", static_cast<unsigned>(data.size()));
  } else {
    std::memcpy(header.data() + 124, size_field.data(), std::min<std::size_t>(size_field.size(), 12));
  }
  std::snprintf(header.data() + 136, 12, "%011o", 0);
  header[156] = type;
  if (!link.empty()) std::memcpy(header.data() + 157, link.data(), std::min<std::size_t>(link.size(), 100));
  std::memcpy(header.data() + 257, "ustar\0" "00", 8);
  std::memset(header.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  header[155] = ' ';
  std::string out = header + std::string(data);
  out.resize((out.size() + 511) / 512 * 512, '\0');
  return out;
}

inline std::string tar_end() { return std::string(1024, '\0'); }

inline std::string gzip(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The three files of a table.
inline std::string table_files(std::string_view region = "Dutch", std::string_view version = "1.0.0.3",
                               std::string_view strings = "hello=\"Hallo\";\n") {
  return tar_member("multi_lang/languages_nonEnglish.js", strings) +
         tar_member("multi_lang/language_region", std::string(region) + "\n") +
         tar_member("multi_lang/language_version", std::string(version) + "\n");
}

// The usual nesting: an outer tar whose one member "language_table.tar.gz"
// is the gzip-compressed inner tar. `inner_extra` and `outer_extra` are
// members added to either level.
inline std::string nested_archive(const std::string& inner_members = table_files(),
                                  const std::string& outer_extra = {}) {
  return tar_member("language_table.tar.gz", gzip(inner_members + tar_end())) + outer_extra + tar_end();
}

// The table file: the two-character prefix, the archive, `zeros` zero bytes
// and the checksum byte (one off when `bad_checksum`).
inline std::string table_file(std::string_view prefix, const std::string& archive, std::size_t zeros = 0,
                              bool bad_checksum = false) {
  std::string table = std::string(prefix) + archive + std::string(zeros, '\0');
  unsigned char check = complement_sum(bytes_of(table));
  if (bad_checksum) ++check;
  table += static_cast<char>(check);
  return table;
}

}  // namespace orvik::template_::testing
