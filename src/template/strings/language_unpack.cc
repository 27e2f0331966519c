/*
 * Unpacks a checked language archive into /tmp/multi_lang in two phases. First every member is
 * written into a private staging folder. Only when all those writes succeed are the files renamed
 * into place, so a failed write leaves the target as it was. Folders are made one part at a time
 * and checked with lstat, so an existing link or file in the path is refused, and files are opened
 * with O_NOFOLLOW. The region member is moved last, and the staging folder is removed with what is
 * left in it when unpacking returns.
 */
#include "template/strings/language_unpack.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "template/strings/language_archive.h"

namespace orvik::template_ {
namespace {

constexpr std::string_view kStagingStem = "/tmp/lang-stage-XXXXXX";
constexpr mode_t kDirMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr int kOpenFdsForRemoval = 16;

// A staging directory of this process alone, removed with what it still
// holds when the unpacking ends.
class StagingDir {
 public:
  StagingDir() {
    // mkdtemp fills in the XXXXXX in place; an empty pattern or a failed call leaves path_ empty,
    // which ok() reports.
    std::string pattern = platform::host_path(kStagingStem);
    if (!pattern.empty() && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // FTW_DEPTH visits the contents before their folder, so each remove() finds the folder already
  // empty. FTW_PHYS removes links themselves instead of following them.
  ~StagingDir() {
    if (path_.empty()) return;
    ::nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); },
           kOpenFdsForRemoval, FTW_DEPTH | FTW_PHYS);
  }
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& root() const { return path_; }
  std::string at(std::string_view relative) const { return path_ + "/" + std::string(relative); }

 private:
  std::string path_;
};

// Makes the folders of a relative path under `base`; each part must be a
// real folder (an existing link is refused).
bool make_folders(const std::string& base, std::string_view relative, bool last_too) {
  // For "a/b/c" with last_too false this makes base/a and base/a/b; with last_too true it also
  // makes base/a/b/c.
  std::string path = base;
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = relative.find('/', from);
    if (slash == std::string_view::npos && !last_too) return true;
    // Each round rebuilds the path from base up to the current slash; substr with npos takes the
    // whole relative path.
    path = base + "/" + std::string(relative.substr(0, slash));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (::mkdir(path.c_str(), kDirMode) != 0) {
      return false;
    }
    if (slash == std::string_view::npos) return true;
    from = slash + 1;
  }
}

bool write_member(const StagingDir& stage, const ArchiveMember& member) {
  // A folder member gets its whole path made; a file member gets only its parent folders.
  if (!make_folders(stage.root(), member.path, member.directory)) return false;
  if (member.directory) return true;
  platform::UniqueFd fd(::open(stage.at(member.path).c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  return fd.ok() && platform::write_all(fd.get(), member.data.data(), member.data.size());
}

// Makes /tmp/multi_lang a real folder: a link or file of that name is removed.
bool prepare_target(const std::string& tmp) {
  // substr(5) drops "/tmp/" from the table folder's name so it can be joined onto the host's /tmp.
  const std::string target = tmp + "/" + std::string(kUnpackedTableDir.substr(5));
  struct stat st {};
  // A file or link of that name is unlinked; an existing folder is kept together with its
  // contents.
  if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(target.c_str()) != 0) return false;
  return make_folders(tmp, kUnpackedTableDir.substr(5), true);
}

}  // namespace

bool unpack_language_archive(Bytes archive) {
  ArchiveContents contents = read_language_archive(archive);
  if (contents.fault != ArchiveFault::none) {
    platform::console_printf("The language table was refused: %s%s%s\n",
                             std::string(archive_fault_text(contents.fault)).c_str(),
                             contents.refused.empty() ? "" : ": ", contents.refused.c_str());
    return false;
  }
  StagingDir stage;
  if (!stage.ok()) {
    platform::console("Failed to make the language staging folder!\n");
    return false;
  }
  for (const ArchiveMember& member : contents.members) {
    if (!write_member(stage, member)) {
      platform::console_printf("Failed to unpack %s!\n", member.path.c_str());
      return false;
    }
  }
  // The region file goes last: it tells readers which language the folder holds.
  std::stable_partition(contents.members.begin(), contents.members.end(),
                        [](const ArchiveMember& m) { return m.path != kTableRegionMember; });
  const std::string tmp = platform::host_path("/tmp");
  if (!prepare_target(tmp)) {
    platform::console("Failed to prepare /tmp/multi_lang!\n");
    return false;
  }
  for (const ArchiveMember& member : contents.members) {
    if (member.directory) {
      if (!make_folders(tmp, member.path, true)) return false;
      continue;
    }
    // Staging and target are both under /tmp, and any members already moved stay in place if a
    // later rename fails.
    if (!make_folders(tmp, member.path, false) ||
        ::rename(stage.at(member.path).c_str(), (tmp + "/" + member.path).c_str()) != 0) {
      platform::console_printf("Failed to move %s into place!\n", member.path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace orvik::template_
