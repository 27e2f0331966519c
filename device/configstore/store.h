// The process's view of the store: the working copy as last read, and the
// locked changes to it. One per process (the C interface has no handle); a
// forked child drops what its parent had read with init_libconfig(0).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"
#include "store_file.h"

namespace orvik::configstore {

class Store {
 public:
  // The working copy, read again only when the file changed. Valid until
  // the next call.
  const StoreText& current();

  int set(std::string_view key, std::string_view value);
  int unset(std::string_view key);
  int commit();
  int uncommit();
  int reset_to_defaults();
  // Replaces the whole working copy.
  int replace(const StoreText& text);

  void forget();
  // See read_working_copy_once() and recheck_working_copy().
  void read_once(bool once) { read_once_ = once; }
  void recheck() { checked_ = false; }

 private:
  enum class Source { persistent_or_defaults, defaults };

  bool load_locked();
  bool read_working(const std::string& path);
  bool write_working_locked(std::string text);
  int change(std::string_view key, std::optional<std::string_view> value);
  int replace_from(Source source);
  void create_working();

  StoreText text_;
  bool loaded_ = false;
  // Set when text_ came from the working file; holding the file open keeps
  // its inode number from being handed to a newer copy, so an unchanged
  // stamp means an unchanged file.
  std::optional<FileStamp> stamp_;
  UniqueFd held_;
  // The working file on disk could not be parsed (edited by hand); changes
  // are refused until it is replaced wholly.
  bool working_broken_ = false;
  // Read once: the working copy was looked at and is not looked at again
  // until recheck() or forget().
  bool read_once_ = false;
  bool checked_ = false;
};

Store& process_store();

}  // namespace orvik::configstore
