/*
 * Template handlers that render configuration values through the escape their place in the page
 * needs, show and remove small state files, and store settings while a page renders. Each handler
 * takes the page's output stream and the tag's arguments, and returns without writing when an
 * argument it needs is missing. Settings stored by cfg_set and cfg_master_set stay in the working
 * copy until commit runs. File paths go through platform::host_path, and a path that maps to an
 * empty string is treated as no file.
 */
#include "template/config_functions.h"

#include <unistd.h>

#include <array>
#include <memory>
#include <string>

#include "core/config.h"
#include "core/output.h"
#include "core/request_context.h"
#include "core/text/escape.h"
#include "core/text/status_files.h"
#include "platform/paths.h"
#include "template/token_form.h"

namespace orvik::template_ {
namespace {

// echo_file escapes a line in pieces of at most this many characters, so a
// file of any line length is shown in constant memory.
constexpr std::size_t kEchoPieceMax = 255;
// Marker files of is_finish live directly in this directory; the mark is appended with no
// separator, so the trailing slash is required.
constexpr std::string_view kProgressMarkerDir = "/tmp/";

void write(std::FILE* out, std::string_view text) { core::write_text(out, text); }

// The argument at `index`, or nullptr when the tag gave fewer.
const std::string_view* arg(TemplateArgs args, std::size_t index) {
  // The pointer refers into args, so it is valid only as long as the tag's arguments are.
  return index < args.size() ? &args[index] : nullptr;
}

// Maps the page's path into the device root and removes that file; a path that maps to nothing is
// skipped, and a failed unlink is ignored.
void remove_device_file(std::string_view device_path) {
  std::string path = platform::host_path(device_path);
  if (!path.empty()) ::unlink(path.c_str());
}

// Writes the value of `key` through `escape` unless it is empty.
template <typename Escape>
void write_escaped_value(std::FILE* out, TemplateArgs args, Escape escape) {
  const std::string_view* key = arg(args, 0);
  if (key == nullptr) return;
  std::string_view value = core::config_get(*key);
  if (!value.empty()) write(out, escape(value));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void cfg_get(std::FILE* out, TemplateArgs args) {
  const std::string_view* key = arg(args, 0);
  if (key == nullptr) return;
  // The backslash itself passes unchanged; pages rely on that.
  constexpr std::string_view kEscaped = "#()\"&<>'";
  std::string_view value = core::config_get(*key);
  // Each escaped character closes the piece before it, gets a backslash, and opens the next piece,
  // so the character itself is still written: for a"b the output is a\"b.
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (kEscaped.find(value[i]) == std::string_view::npos) continue;
    write(out, value.substr(start, i - start));
    std::fputc('\\', out);
    start = i;
  }
  write(out, value.substr(start));
}

void cfg_list(std::FILE* out, TemplateArgs args) {
  const std::string_view* prefix = arg(args, 0);
  if (prefix == nullptr) return;
  // Numbers start at 1 and the loop ends only at the first empty value, so a gap hides every later
  // number: with prefix1 and prefix3 set, only prefix1 is written.
  for (unsigned n = 1;; ++n) {
    std::string value(core::config_get(std::string(*prefix) + std::to_string(n)));
    if (value.empty()) return;
    if (n > 1) std::fputc(' ', out);
    write(out, core::escape_script_text(value));
  }
}

void cfg_set(std::FILE*, TemplateArgs args) {
  if (args.size() < 2) return;
  core::config_set(args[0], args[1]);
}

void cfg_master_set(std::FILE* out, TemplateArgs args) {
  // The literal name, not the login role: a renamed administrator account
  // does not get these settings.
  if (core::config_get("http_loginname") != "admin") return;
  cfg_set(out, args);
}

void cfg_sed(std::FILE* out, TemplateArgs args) {
  write_escaped_value(out, args, core::escape_script_text);
}

void cfg_sed_xss(std::FILE* out, TemplateArgs args) {
  write_escaped_value(out, args, core::escape_html_text);
}

void cfg_get_ssid_html(std::FILE* out, TemplateArgs args) {
  write_escaped_value(out, args, [](std::string_view v) {
    return core::escape_html_text_nbsp(core::decode_ssid_text(v));
  });
}

void cfg_sed_passphrase(std::FILE* out, TemplateArgs args) {
  write_escaped_value(out, args, [](std::string_view v) {
    return core::escape_html_text(core::decode_passphrase_text(v));
  });
}

void cfg_get_ssid_value(std::FILE* out, TemplateArgs args) {
  write_escaped_value(out, args, [](std::string_view v) {
    return core::escape_html_text(core::decode_ssid_text(v));
  });
}

void cfg_get_inverse_value(std::FILE* out, TemplateArgs args) {
  const std::string_view* key = arg(args, 0);
  if (key == nullptr) return;
  // Any value other than exactly "1", including an unset key, gives "1".
  write(out, core::config_match(*key, "1") ? "0" : "1");
}

void cat_file(std::FILE* out, TemplateArgs args) {
  const std::string_view* path = arg(args, 0);
  if (path == nullptr) return;
  write(out, core::read_first_line(*path));
}

void echo_file(std::FILE* out, TemplateArgs args) {
  const std::string_view* path = arg(args, 0);
  if (path == nullptr) return;
  std::string host = platform::host_path(*path);
  if (host.empty()) return;
  // The 'e' mode flag is the glibc close-on-exec extension, so the stream is not inherited by
  // programs the process starts.
  File file(std::fopen(host.c_str(), "rbe"));
  if (!file) return;

  // The piece holds at most kEchoPieceMax characters of the current line; a full piece is written
  // and reused, and the line goes on without a separator.
  std::array<char, kEchoPieceMax> piece;
  std::size_t size = 0;
  bool first_line = true;
  bool line_open = false;  // the current line has been started on the page
  // Opens a line on the page before its first piece, with a blank before every line but the first.
  // Called with an empty piece it still opens the line, so an empty line in the file shows as an
  // extra blank: "one\n\nthree" gives "one  three".
  auto write_piece = [&] {
    if (!line_open) {
      if (!first_line) std::fputc(' ', out);
      first_line = false;
      line_open = true;
    }
    write(out, core::escape_script_text(std::string_view(piece.data(), size)));
    size = 0;
  };
  bool pending_line = false;  // characters of an unfinished line were read
  for (int c; (c = std::getc(file.get())) != EOF;) {
    if (c == '\n') {
      write_piece();
      line_open = false;
      pending_line = false;
      continue;
    }
    pending_line = true;
    // A carriage return anywhere in the line is dropped, yet it still marks the line as pending.
    if (c == '\r') continue;
    piece[size++] = static_cast<char>(c);
    if (size == piece.size()) write_piece();
  }
  // A last line without a newline is written here; a file ending in a newline adds nothing, and an
  // empty file writes nothing.
  if (pending_line) write_piece();
}

void cat_rm_file(std::FILE* out, TemplateArgs args) {
  const std::string_view* path = arg(args, 0);
  if (path == nullptr) return;
  write(out, core::read_first_line(*path));
  // The file is removed after it was read, even when its first line was empty.
  remove_device_file(*path);
}

void access_file(std::FILE* out, TemplateArgs args) {
  const std::string_view* path = arg(args, 0);
  if (path == nullptr) return;
  write(out, platform::exists(*path) ? "1" : "0");
}

void echo_set(std::FILE*, TemplateArgs args) {
  if (args.size() < 2) return;
  core::write_text_file(args[0], args[1]);
}

void commit(std::FILE*, TemplateArgs) { core::config_commit(); }

void cfg_get_length(std::FILE* out, TemplateArgs args) {
  const std::string_view* key = arg(args, 0);
  if (key == nullptr) return;
  std::fprintf(out, "%zu", core::config_get(*key).size());
}

void password_convert(std::FILE* out, TemplateArgs args) {
  const std::string_view* key = arg(args, 0);
  if (key == nullptr) return;
  // The stars count the bytes of the value, so a character stored in several bytes shows as
  // several stars.
  for (std::size_t n = core::config_get(*key).size(); n > 0; --n) std::fputc('*', out);
}

void get_wifi_pwd(std::FILE* out, TemplateArgs args) {
  const std::string_view* band = arg(args, 0);
  if (band == nullptr) return;
  std::string_view key;
  // Bands are matched exactly, so "5g" or "2.4" writes nothing. A security type of "4" selects the
  // WPA2 key, any other value the mixed key.
  if (*band == "2.4G") {
    key = core::config_match("wl_sectype", "4") ? "wl_wpa2_psk" : "wl_wpas_psk";
  } else if (*band == "5G") {
    key = core::config_match("wla_sectype", "4") ? "wla_wpa2_psk" : "wla_wpas_psk";
  } else {
    return;
  }
  // A one-element array serves as the argument list, so the passphrase gets the same decoding and
  // HTML escape as in cfg_sed_passphrase.
  const std::string_view key_arg[] = {key};
  cfg_sed_passphrase(out, key_arg);
}

void is_finish(std::FILE* out, TemplateArgs) {
  // The mark comes from the query: only a token names a marker file, so no
  // other file under /tmp can be read or removed through it.
  const std::string& mark = core::request().progress_mark;
  if (!is_token_form(mark)) return;
  std::string path = std::string(kProgressMarkerDir) + mark;
  std::string line = core::read_first_line(path);
  write(out, line);
  // Only a marker reading exactly "1" is removed, after it was written; the next poll finds no
  // file and writes nothing.
  if (line == "1") remove_device_file(path);
}

}  // namespace orvik::template_
