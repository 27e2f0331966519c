// The template processor and the script language filter: output handlers
// that stream a page file to the response, running `<% name("arg", ...) %>`
// tags (pages only) and replacing `$name` words by language strings.
//
// Output is written as the file is read; at most kPendingMax characters (a
// started tag or `$name`) are ever held back, so a page of any size is
// rendered in constant memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "template/template_table.h"

namespace orvik::template_ {

// Most characters held back; the next one makes the scanner write what it
// holds as plain text.
inline constexpr std::size_t kPendingMax = 998;
// Most characters of a `$name` in a script file; a longer name is written as
// plain text.
inline constexpr std::size_t kScriptNameMax = 126;
// Page paths are cut to this length before the file is opened.
inline constexpr std::size_t kPagePathMax = 127;

// Renders one template file: tags and `$name` words. A file that cannot be
// opened gives no body.
void do_asp(std::string_view page, std::FILE* out);

// Copies one script file replacing `$name` words.
void do_js(std::string_view page, std::FILE* out);

// One tag's call: the function name and its quoted arguments.
struct TemplateCall {
  std::string_view name;
  std::array<std::string_view, kTemplateArgsMax> args{};
  std::size_t arg_count = 0;
  TemplateArgs arguments() const { return TemplateArgs(args.data(), arg_count); }
};

// Reads the call of a tag from its text after "<%" (the closing "%>"
// included); nullopt when the tag has no '(' or no ')' after it. Spaces
// before the name are skipped and spaces after it dropped; each argument is
// the text between a '"' and the next one inside the parentheses, an
// argument without its closing quote runs to the ')'. The views point into
// `text`.
std::optional<TemplateCall> parse_template_tag(std::string_view text);

enum class ScanMode {
  page,    // tags and `$name` words
  script,  // `$name` words only, names of at most kScriptNameMax characters
};

// The streaming scanner behind both handlers. Text may be fed in pieces of
// any size; the result is the same as for the whole text at once.
class TemplateScanner {
 public:
  TemplateScanner(ScanMode mode, std::FILE* out) : mode_(mode), out_(out) {}
  TemplateScanner(const TemplateScanner&) = delete;
  TemplateScanner& operator=(const TemplateScanner&) = delete;

  void feed(std::string_view text);
  // End of the file: a held '<', an unfinished tag or `$name` is dropped.
  void finish();

 private:
  enum class State { plain, held_lt, tag, name };

  void step(char c);
  void step_name(char c);
  void run_tag();
  void write(std::string_view text) const;
  std::string_view pending() const { return {pending_.data(), pending_size_}; }
  void reset() {
    pending_size_ = 0;
    state_ = State::plain;
  }

  ScanMode mode_;
  std::FILE* out_;
  State state_ = State::plain;
  // The held text: "<", "<%..." of a tag, or "$" and the name so far.
  std::array<char, kPendingMax + 1> pending_;
  std::size_t pending_size_ = 0;
};

}  // namespace orvik::template_
