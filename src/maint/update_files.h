// The update host's text files: the file description ("fileinfo.txt") with
// its firmware section, and the release-note texts ("stringtable.dat").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::maint {

// Longest line read from the file description and from the note texts;
// a longer line is read as several.
inline constexpr std::size_t kInfoLineMax = 1023;
inline constexpr std::size_t kNoteLineMax = 4095;
// Longest release-note identifier kept.
inline constexpr std::size_t kNoteIdMax = 15;

// The firmware entry of a file description.
struct FirmwareEntry {
  std::string location;  // "file": where the image lies
  std::string md5;       // "md5": 32 hexadecimal digits, upper case
  std::string size;      // "size": shown on the console only
};

// Reads the firmware section: the first line containing "Major" and the
// lines after it up to the next line containing "[". Each line is
// key "=" value; a later line of the same key wins.
FirmwareEntry read_firmware_entry(std::string_view text);

// The same for any section: the first line containing `opener` (a language
// table's section name) and the lines after it up to the next line
// containing "[".
FirmwareEntry read_file_entry(std::string_view text, std::string_view opener);

// The image file name of a location: its text after the last '/'.
std::string_view image_file_name(std::string_view location);

// The version of an image path: from one character before the first digit
// after the first "-V" to just before the first ".img" ("" when no digit
// comes before it).
std::string image_version(std::string_view image_path);

// One release-note key with the identifier the file description gives it.
struct NoteKey {
  std::string key;  // "o87="
  std::string id;   // at most kNoteIdMax characters; "" when not listed
};

// Gives every key the value of the firmware-section lines that contain it.
void assign_note_ids(std::string_view file_description, std::vector<NoteKey>& keys);

// The release notes of the note texts, one line each, for the keys in
// order: for each line and each key whose identifier occurs in it, the
// text after the line's '=' (blanks and tabs skipped). Converted for a page
// unless `plain`: HTML-escaped, a backslash pair is one backslash, a
// backslash before another character is a line break ("<br>" and that
// character), a backslash at the end ends the text.
std::string release_notes(std::string_view note_texts, const std::vector<NoteKey>& keys, bool plain);

// The page form of one note text (see release_notes).
std::string note_for_page(std::string_view text);

}  // namespace orvik::maint
