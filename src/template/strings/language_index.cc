#include "template/strings/language_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace orvik::template_ {
namespace {

constexpr std::uint64_t kIndexMagic = 0x3158444E49525453;  // "STRINDX1"

// What identifies one version of a language file.
struct Identity {
  std::uint64_t dev, ino, size;
  std::int64_t mtime_sec, mtime_nsec, ctime_sec, ctime_nsec;
  bool operator==(const Identity&) const = default;
};

// A file written within the last second may be written again within the
// file system's timestamp resolution without its identity changing; its table
// is parsed until it is older, so an index never hides such a change.
bool settled(const std::vector<Identity>& ids) {
  const std::time_t now = std::time(nullptr);
  for (const Identity& id : ids)
    if (id.mtime_sec + 1 >= now) return false;
  return true;
}

Identity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev),  static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec,
          st.st_mtim.tv_nsec,                     st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
}

// An index file: this header, `files` identities, the files' device paths
// joined by '\n' and padded to 8 bytes, then the table's image.
struct IndexHeader {
  std::uint64_t magic;
  std::uint32_t files;
  std::uint32_t names_size;  // before padding
};

constexpr std::size_t padded(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

std::string joined_names(std::span<const std::string_view> paths) {
  std::string out;
  for (std::string_view p : paths) {
    if (!out.empty()) out += '\n';
    out += p;
  }
  return out;
}

// FNV-1a: spreads the file lists over index names.
std::uint64_t name_hash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

using Fd = platform::UniqueFd;

// The identities of the files now; nullopt when one cannot be a language file.
std::optional<std::vector<Identity>> identities(std::span<const std::string_view> paths) {
  std::vector<Identity> out;
  for (std::string_view p : paths) {
    std::string host = platform::host_path(p);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > kLanguageFileMax)
      return std::nullopt;
    out.push_back(identity_of(st));
  }
  return out;
}

std::string index_prefix(const std::vector<Identity>& ids, std::string_view names) {
  IndexHeader h{kIndexMagic, static_cast<std::uint32_t>(ids.size()),
                static_cast<std::uint32_t>(names.size())};
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  out.append(reinterpret_cast<const char*>(ids.data()), ids.size() * sizeof(Identity));
  out.append(names);
  out.resize(padded(out.size()), '\0');
  return out;
}

// Answers from the index when it was built from exactly these files.
bool use_index(StringTable& table, const std::string& host, std::string_view prefix) {
  Fd fd(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size <= prefix.size()) return false;
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (at == MAP_FAILED) return false;
  std::shared_ptr<const char> mapping(static_cast<const char*>(at),
                                      [size](const char* p) { ::munmap(const_cast<char*>(p), size); });
  if (std::memcmp(mapping.get(), prefix.data(), prefix.size()) != 0) return false;
  const char* image = mapping.get() + prefix.size();
  return table.use_image(std::shared_ptr<const char>(mapping, image), size - prefix.size());
}

// Best effort: a request that cannot leave an index still has its table.
void write_index(const std::string& host, std::string_view prefix, const std::string& image) {
  std::string dir = platform::host_path(kStringIndexDir);
  ::mkdir(dir.c_str(), 0755);
  // A private name, renamed into place: readers see the old index or the
  // whole new one.
  std::string temp = host + "." + std::to_string(::getpid());
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return;
    bool ok = true;
    for (std::string_view part : {prefix, std::string_view(image)}) {
      while (ok && !part.empty()) {
        ssize_t n = ::write(fd.get(), part.data(), part.size());
        ok = n > 0;
        if (ok) part.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    if (!ok) {
      ::unlink(temp.c_str());
      return;
    }
  }
  if (::rename(temp.c_str(), host.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace

std::string string_index_path(std::span<const std::string_view> device_paths) {
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx",
                static_cast<unsigned long long>(name_hash(joined_names(device_paths))));
  return std::string(kStringIndexDir) + name;
}

bool load_string_table(StringTable& table, std::span<const std::string_view> device_paths) {
  std::optional<std::vector<Identity>> ids = identities(device_paths);
  if (!ids) return false;
  const std::string names = joined_names(device_paths);
  const std::string prefix = index_prefix(*ids, names);
  const std::string index = platform::host_path(string_index_path(device_paths));
  StringTable built;
  if (!index.empty() && use_index(built, index, prefix)) {
    table = std::move(built);
    return true;
  }
  for (std::string_view p : device_paths) {
    if (!add_language_file(built, p)) return false;
  }
  // Files that changed while being read are parsed again by the next request:
  // the identities recorded are those from before the read.
  if (!index.empty() && settled(*ids)) write_index(index, prefix, built.image());
  table = std::move(built);
  return true;
}

}  // namespace orvik::template_
