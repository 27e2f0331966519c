#include "template/template_processor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "template/strings/language.h"

namespace orvik::template_ {
namespace {

constexpr std::size_t kReadChunk = 4096;
// A slow read (a page on a stalled file system) is reported this often.
constexpr double kSlowReadReportSeconds = 5;
// "<%" and "%>": a tag is closed only by a "%>" after its opening "<%".
constexpr std::size_t kShortestTag = 4;

constexpr bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void render_file(std::string_view page, std::FILE* out, ScanMode mode, const char* handler) {
  std::string_view device_path = page.substr(0, kPagePathMax);
  std::string path = platform::host_path(device_path);
  if (path.empty()) return;
  File file(std::fopen(path.c_str(), "rbe"));
  if (!file) return;

  TemplateScanner scanner(mode, out);
  std::array<char, kReadChunk> buffer;
  double last_report = platform::monotonic_seconds();
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    scanner.feed(std::string_view(buffer.data(), n));
    double now = platform::monotonic_seconds();
    if (now - last_report > kSlowReadReportSeconds) {
      platform::console_printf("getc time> 5 seconds in %s %d %s\n", handler, __LINE__,
                               std::string(device_path).c_str());
      last_report = now;
    }
  }
  scanner.finish();
}

}  // namespace

void do_asp(std::string_view page, std::FILE* out) { render_file(page, out, ScanMode::page, "do_asp"); }

void do_js(std::string_view page, std::FILE* out) { render_file(page, out, ScanMode::script, "do_js"); }

std::optional<TemplateCall> parse_template_tag(std::string_view text) {
  // Only spaces are skipped: a line feed before the name makes it unknown.
  std::size_t start = text.find_first_not_of(' ');
  text.remove_prefix(start == std::string_view::npos ? text.size() : start);
  std::size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::size_t close = text.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;

  TemplateCall call;
  call.name = text.substr(0, open);
  while (!call.name.empty() && call.name.back() == ' ') call.name.remove_suffix(1);

  // Quotes cannot be escaped; text outside them, commas included, is ignored.
  std::string_view inside = text.substr(open + 1, close - open - 1);
  std::size_t at = 0;
  while (call.arg_count < kTemplateArgsMax) {
    std::size_t quote = inside.find('"', at);
    if (quote == std::string_view::npos) break;
    std::size_t end = inside.find('"', quote + 1);
    if (end == std::string_view::npos) {
      call.args[call.arg_count++] = inside.substr(quote + 1);
      break;
    }
    call.args[call.arg_count++] = inside.substr(quote + 1, end - quote - 1);
    at = end + 1;
  }
  return call;
}

namespace {

// The next position of one byte in the text, found with memchr and kept
// until the scan passes it, so that each byte is searched for once per chunk.
class NextByte {
 public:
  NextByte(std::string_view text, char byte) : text_(text), byte_(byte) {}
  std::size_t from(std::size_t pos) {
    if (!known_ || found_ < pos) {
      const void* hit = pos < text_.size() ? std::memchr(text_.data() + pos, byte_, text_.size() - pos) : nullptr;
      found_ = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
      known_ = true;
    }
    return found_;
  }

 private:
  std::string_view text_;
  char byte_;
  bool known_ = false;
  std::size_t found_ = 0;
};

}  // namespace

void TemplateScanner::feed(std::string_view text) {
  const bool tags = mode_ == ScanMode::page;
  NextByte dollar(text, '$'), lt(text, '<');
  std::size_t i = 0;
  while (i < text.size()) {
    if (state_ != State::plain) {
      step(text[i++]);
      continue;
    }
    // Plain text runs up to a '$' or a "<%"; a '<' followed by anything else
    // stays part of the run together with that character (so "<$" and "<<%"
    // start nothing), and the run goes out in one write.
    std::size_t search = i, at;
    for (;;) {
      at = dollar.from(search);
      if (tags) at = std::min(at, lt.from(search));
      if (at >= text.size() || text[at] == '$' || at + 1 == text.size() || text[at + 1] == '%') break;
      search = at + 2;
    }
    if (at >= text.size()) {
      write(text.substr(i));
      return;
    }
    write(text.substr(i, at - i));
    pending_[0] = text[at];
    pending_size_ = 1;
    state_ = text[at] == '$' ? State::name : State::held_lt;
    i = at + 1;
  }
}

void TemplateScanner::finish() { reset(); }

void TemplateScanner::step(char c) {
  if (mode_ == ScanMode::script) {
    step_name(c);
    return;
  }
  pending_[pending_size_++] = c;
  if (pending_size_ > kPendingMax) {
    // Nothing is held back further: the text goes out as it is (a name
    // without its '$') and the scanner starts over in plain text.
    std::string_view held = pending();
    if (state_ == State::name) held.remove_prefix(1);
    write(held);
    reset();
    return;
  }
  switch (state_) {
    case State::held_lt:
      if (c == '%') {
        state_ = State::tag;
      } else {
        write(pending());
        reset();
      }
      break;
    case State::tag:
      if (c == '>' && pending_size_ >= kShortestTag && pending_[pending_size_ - 2] == '%') {
        run_tag();
        reset();
      }
      break;
    case State::name:
      pending_size_--;  // the name is looked up without the character that ends it
      step_name(c);
      break;
    case State::plain:
      break;
  }
}

// A `$name` character in either mode; pending() holds '$' and the name so far.
void TemplateScanner::step_name(char c) {
  std::string_view name = pending().substr(1);
  if (!is_name_char(c)) {
    // The ending character is written as it is, even '$' or '<'.
    write(lookup_text(name));
    write(std::string_view(&c, 1));
    reset();
    return;
  }
  if (mode_ == ScanMode::script && name.size() == kScriptNameMax) {
    write(name);
    write(std::string_view(&c, 1));
    reset();
    return;
  }
  pending_[pending_size_++] = c;
}

void TemplateScanner::run_tag() {
  std::optional<TemplateCall> call = parse_template_tag(pending().substr(2));
  if (!call) return;
  const TemplateFunction* function = find_template_function(call->name);
  if (function != nullptr) function->handler(out_, call->arguments());
}

void TemplateScanner::write(std::string_view text) const {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out_);
}

}  // namespace orvik::template_
