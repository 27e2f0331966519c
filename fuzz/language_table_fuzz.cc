// Language table files and flash slots: the table checks, the archive reader
// (both tar levels and gzip) and the slot reader never crash, never read
// past their input, and what they accept keeps inside multi_lang/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "template/strings/language_archive.h"
#include "template/strings/language_slots.h"
#include "template/strings/language_table_file.h"

namespace {

using namespace orvik::template_;

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes input(data, size);
  const TableCheck check = check_table_file(input);
  if (check.fault == TableFault::none) {
    require(size <= kLanguageTableMax);
    require(check.archive_offset + kArchiveMarker.size() <= size);
  }

  // The archive from the input's archive name on, or the whole input.
  const std::size_t from = archive_offset(input).value_or(0);
  const ArchiveContents contents = read_language_archive(input.subspan(from));
  std::size_t unpacked = 0;
  for (const ArchiveMember& member : contents.members) {
    require(member.path == "multi_lang" || member.path.starts_with("multi_lang/"));
    require(("/" + member.path + "/").find("/../") == std::string::npos);
    require(member.path.find("//") == std::string::npos && !member.path.ends_with("/"));
    require(!member.directory || member.data.empty());
    unpacked += member.data.size();
  }
  require(unpacked <= kUnpackedBytesMax);
  require(contents.members.size() <= kMembersMax);

  // The input as a slot: written at its start, trailer from the slot's end.
  auto slot = std::make_unique<Slot>();
  build_slot(input, *slot);
  require(slot_checksum_ok(*slot));
  if (size >= 1 && size <= kLanguageTableMax) {
    const std::optional<std::size_t> length = recovered_length(*slot);
    require(!length || *length <= size);
  }
  // And as the raw bytes of a slot, trailer included.
  slot->fill(0);
  for (std::size_t i = 0; i < size && i < kSlotSize; ++i) (*slot)[kSlotSize - 1 - i] = data[size - 1 - i];
  if (const std::optional<std::size_t> length = recovered_length(*slot)) require(*length <= kLanguageTableMax);
  return 0;
}
