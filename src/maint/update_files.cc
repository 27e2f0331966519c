#include "maint/update_files.h"

#include "core/text/escape.h"

namespace orvik::maint {
namespace {

// Calls fn for every line of `text` as a line reader with a buffer of
// `max` characters sees it: a longer line comes in pieces. The line end
// stays out of the piece.
template <typename Fn>
void for_each_line(std::string_view text, std::size_t max, Fn fn) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (line.size() > max) {
      if (!fn(line.substr(0, max))) return;
      line.remove_prefix(max);
    }
    if (!fn(line)) return;
  }
}

// The value of a "key = value" line: after the '=' and any blanks or tabs,
// up to a carriage return or the end; nullopt-like "" with found=false when
// the line has no '='.
bool line_value(std::string_view line, std::string_view& value) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view v = line.substr(eq + 1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  std::size_t cr = v.find('\r');
  value = v.substr(0, cr);
  return true;
}

// Calls fn for every line of the section: the first line containing
// `opener` and the lines after it up to the next line containing '['.
template <typename Fn>
void for_each_section_line(std::string_view text, std::string_view opener, Fn fn) {
  bool inside = false;
  for_each_line(text, kInfoLineMax, [&](std::string_view line) {
    if (!inside) {
      if (line.find(opener) == std::string_view::npos) return true;
      inside = true;
    } else if (line.find('[') != std::string_view::npos) {
      return false;
    }
    fn(line);
    return true;
  });
}

}  // namespace

FirmwareEntry read_firmware_entry(std::string_view text) { return read_file_entry(text, "Major"); }

FirmwareEntry read_file_entry(std::string_view text, std::string_view opener) {
  FirmwareEntry entry;
  for_each_section_line(text, opener, [&](std::string_view line) {
    std::string_view value;
    if (!line_value(line, value)) return;
    if (line.find("file") != std::string_view::npos) {
      entry.location = value;
    } else if (line.find("md5") != std::string_view::npos) {
      entry.md5 = value;
    } else if (line.find("size") != std::string_view::npos) {
      entry.size = value;
    }
  });
  return entry;
}

std::string_view image_file_name(std::string_view location) {
  std::size_t slash = location.rfind('/');
  return slash == std::string_view::npos ? location : location.substr(slash + 1);
}

std::string image_version(std::string_view image_path) {
  std::size_t img = image_path.find(".img");
  std::size_t v = image_path.find("-V");
  if (img == std::string_view::npos || v == std::string_view::npos) return {};
  for (std::size_t i = v + 2; i < img; ++i) {
    if (image_path[i] >= '0' && image_path[i] <= '9') return std::string(image_path.substr(i - 1, img - i + 1));
  }
  return {};
}

void assign_note_ids(std::string_view file_description, std::vector<NoteKey>& keys) {
  for_each_section_line(file_description, "Major", [&](std::string_view line) {
    std::string_view value;
    if (!line_value(line, value)) return;
    for (NoteKey& k : keys) {
      if (line.find(k.key) != std::string_view::npos) k.id = value.substr(0, kNoteIdMax);
    }
  });
}

std::string note_for_page(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += core::escape_html_text(text.substr(i, 1));
      continue;
    }
    if (i + 1 == text.size()) break;  // a backslash at the end ends the text
    char next = text[++i];
    if (next == '\\') {
      out += '\\';
    } else {
      out += "<br>";
      out += core::escape_html_text(std::string_view(&next, 1));
    }
  }
  return out;
}

std::string release_notes(std::string_view note_texts, const std::vector<NoteKey>& keys, bool plain) {
  std::string out;
  std::string text;
  for_each_line(note_texts, kNoteLineMax, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (const NoteKey& k : keys) {
      if (k.id.empty() || line.find(k.id) == std::string_view::npos) continue;
      std::size_t eq = line.find('=');
      if (eq != std::string_view::npos) {
        std::string_view raw = line.substr(eq + 1);
        while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
        text = plain ? std::string(raw) : note_for_page(raw);
      }
      out += text;
      out += '\n';
    }
    return true;
  });
  return out;
}

}  // namespace orvik::maint
