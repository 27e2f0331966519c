#include "core/upload.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/body.h"
#include "core/config.h"
#include "core/request_context.h"
#include "core/text/language_abbreviations.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace orvik::core {
namespace {

// Reading sites named in slow-input reports.
constexpr int kSiteBoundary = 1;
constexpr int kSiteHeaders = 2;
constexpr int kSiteData = 3;
constexpr int kSiteDrain = 4;

constexpr std::string_view kFileNameField = "filename=";
constexpr std::string_view kFirmwareHeader = "device:ZT640";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// What a part-header line means.
enum class HeaderLine { torrent, ignored, language_name, data_start, firmware_header, other };

HeaderLine classify(std::string_view line) {
  bool file_name = contains(line, kFileNameField);
  bool torrent = contains(line, ".torrent");
  bool squashfs = contains(line, ".squashfs");
  if (file_name && torrent) return HeaderLine::torrent;
  if (squashfs || torrent) return HeaderLine::ignored;
  if (file_name) return HeaderLine::language_name;
  if (line == "\r\n" || line == "\n") return HeaderLine::data_start;
  if (contains(line, kFirmwareHeader)) return HeaderLine::firmware_header;
  return HeaderLine::other;
}

// The torrent's own name: what follows "filename=" and its opening quote, up
// to the closing quote, without a Windows directory.
std::string torrent_file_name(std::string_view line) {
  std::string_view name = line.substr(line.find(kFileNameField) + kFileNameField.size());
  if (name.starts_with('"')) name.remove_prefix(1);
  name = name.substr(0, kTorrentNameMax);
  if (auto quote = name.rfind('"'); quote != std::string_view::npos)
    name = name.substr(0, quote);
  else
    name = name.substr(0, name.find_first_of("\r\n"));
  if (auto slash = name.rfind('\\'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name);
}

void note_language_file_name(std::string_view line) {
  std::optional<std::string> code = language_region_code(line.substr(line.find(kFileNameField)));
  if (!code) {
    platform::console_printf("\nincorrect language table file, cannot find the region name.\n");
    return;
  }
  // A table named for a known language is the language to switch to.
  if (std::optional<std::string_view> language = language_of_abbreviation(*code))
    config_set("GUI_Region_New", *language);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The file being written; remembers whether every write reached it.
class OutputFile {
 public:
  explicit OutputFile(std::string_view device_path) {
    std::string host = platform::host_path(device_path);
    if (!host.empty()) file_.reset(std::fopen(host.c_str(), "wbe"));
    // Fewer, larger writes: the data arrives in runs between CRs.
    if (file_) std::setvbuf(file_.get(), buffer_.get(), _IOFBF, kWriteBuffer);
  }
  bool is_open() const { return file_ != nullptr; }
  void write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size())
      ok_ = false;
  }
  // Closes the file; true when everything was written.
  bool close() { return std::fclose(file_.release()) == 0 && ok_; }

 private:
  static constexpr std::size_t kWriteBuffer = 64 * 1024;
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool ok_ = true;
};

// Watches the file data for the delimiter. Bytes that may begin it are held
// back; they always equal the delimiter's first `held_` bytes, so only their
// count is kept. When a byte breaks the match, the held bytes that can no
// longer start the delimiter go to the file, oldest first, and the rest stay
// held (the fall-back table gives how many), so every byte that is not part
// of the real delimiter reaches the file in order.
class DelimiterScanner {
 public:
  explicit DelimiterScanner(std::string_view delimiter) : delimiter_(delimiter) {
    fallback_[0] = 0;
    std::size_t k = 0;
    for (std::size_t i = 1; i < delimiter_.size(); ++i) {
      while (k > 0 && delimiter_[i] != delimiter_[k]) k = fallback_[k - 1];
      if (delimiter_[i] == delimiter_[k]) ++k;
      fallback_[i] = static_cast<std::uint16_t>(k);
    }
  }

  // Passes the file data among `data` to `out`. Returns how many bytes were
  // used: all of them, or up to the end of the delimiter once it is found.
  std::size_t feed(std::string_view data, OutputFile& out) {
    std::size_t i = 0;
    while (i < data.size()) {
      if (held_ == 0) {
        // Nothing held: everything up to the next possible start is data.
        const void* start = std::memchr(data.data() + i, delimiter_[0], data.size() - i);
        std::size_t at = start ? static_cast<std::size_t>(static_cast<const char*>(start) - data.data())
                               : data.size();
        out.write(data.substr(i, at - i));
        i = at;
        if (i == data.size()) break;
      }
      if (step(data[i++], out)) return i;
    }
    return i;
  }

  bool found() const { return found_; }
  // Bytes still held when the data ends without the delimiter.
  std::string_view held() const { return delimiter_.substr(0, held_); }

 private:
  bool step(char c, OutputFile& out) {
    while (held_ > 0 && delimiter_[held_] != c) {
      std::size_t keep = fallback_[held_ - 1];
      out.write(delimiter_.substr(0, held_ - keep));
      held_ = keep;
    }
    if (delimiter_[held_] != c) {
      out.write(std::string_view(&c, 1));
      return false;
    }
    found_ = ++held_ == delimiter_.size();
    return found_;
  }

  std::string_view delimiter_;
  std::array<std::uint16_t, kDelimiterMax> fallback_{};
  std::size_t held_ = 0;
  bool found_ = false;
};

// Copies the file data to `out` until the delimiter; true when it was found.
// The line that started the data, when it is the firmware image's header
// line, is the file's first line.
bool copy_file_data(BodyInput& body, std::string_view delimiter, std::string_view first_line,
                    OutputFile& out) {
  DelimiterScanner scanner(delimiter);
  scanner.feed(first_line, out);
  while (!scanner.found()) {
    std::string_view chunk = body.peek();
    if (chunk.empty()) break;
    body.consume(scanner.feed(chunk, out));
  }
  if (!scanner.found()) out.write(scanner.held());
  return scanner.found();
}

// Reads the boundary line and makes the delimiter of it; false on a read failure.
bool read_delimiter(BodyInput& body, std::string& delimiter) {
  std::string line;
  do {
    line.clear();
    if (body.read_line(line, kUploadLineBuffer - 1) == 0) return false;
  } while (line == "\r\n");
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  delimiter = "\r\n" + line;
  return true;
}

// Reads the part headers up to the start of the file data. Returns false when
// the body ends first; `first_line` is the firmware header line that began
// the data, or empty.
bool read_part_headers(BodyInput& body, std::string& first_line) {
  std::string line;
  while (body.remaining() > 0) {
    line.clear();
    if (body.read_line(line, kUploadLineBuffer - 1) == 0) return false;
    switch (classify(line)) {
      case HeaderLine::torrent:
        config_set("torrent_real_name", torrent_file_name(line));
        break;
      case HeaderLine::language_name:
        note_language_file_name(line);
        break;
      case HeaderLine::firmware_header:
        first_line = line;
        return body.remaining() > 0;
      case HeaderLine::data_start:
        return body.remaining() > 0;
      case HeaderLine::ignored:
      case HeaderLine::other:
        break;
    }
  }
  return false;
}

int save_file_part(std::string_view path, BodyInput& body) {
  if (body.remaining() <= 0) return -1;
  body.set_site(kSiteBoundary);
  std::string delimiter;
  if (!read_delimiter(body, delimiter)) return -1;
  body.set_site(kSiteHeaders);
  std::string first_line;
  if (!read_part_headers(body, first_line)) return -1;
  OutputFile out(path);
  if (!out.is_open()) return -1;
  body.set_site(kSiteData);
  bool complete = copy_file_data(body, delimiter, first_line, out);
  bool written = out.close();
  return complete && written ? 0 : -1;
}

}  // namespace

int get_postfile(std::string_view path, std::FILE* in, long long length) {
  BodyInput body(in, length, "get_postfile", kSiteDrain);
  int result = -1;
  if (length > kUploadMax)
    platform::console_printf("Too big length %lld, are you killing me ?_?\n", length);
  else
    result = save_file_part(path, body);
  body.set_site(kSiteDrain);
  body.drain();
  request().body_length = body.unread();
  return result;
}

std::optional<std::string> language_region_code(std::string_view file_name) {
  auto version = file_name.find("-V");
  if (version == std::string_view::npos) return std::nullopt;
  std::string_view rest = file_name.substr(version + 2);
  auto code = rest.find_first_not_of("0123456789.");
  if (code == std::string_view::npos) return std::string();
  rest = rest.substr(code);
  return std::string(rest.substr(0, std::min(rest.find('-'), kRegionCodeMax)));
}

}  // namespace orvik::core
