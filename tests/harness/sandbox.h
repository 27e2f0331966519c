// Request-test harness: a fresh device root per test, the real orvik-cgi run
// with a CGI environment and body, and readers for what it left behind.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::test {

struct Request {
  std::string method = "GET";
  std::string script = "/www/index.htm";  // SCRIPT_FILENAME, a device path
  std::optional<std::string> query;       // QUERY_STRING; nullopt: absent
  std::string body;                       // sent on standard input
  std::optional<std::string> content_length;  // default: body size when a body is given
  // Further CGI variables; a value of nullopt removes a default.
  std::map<std::string, std::optional<std::string>> env;
};

struct Response {
  int exit_status = -1;
  std::string raw;      // everything written on standard output
  int status = 0;       // from the status line, 0 when there is none
  std::string status_line;
  std::string headers;  // the header block without the status line
  std::string body;
  bool has_header(std::string_view line) const;
  std::optional<std::string> header(std::string_view name) const;
};

struct ProgramRun {
  int exit_status = -1;
  std::string out;
};

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  std::string host(std::string_view device_path) const;

  // Settings of the working copy.
  void set(std::string_view key, std::string_view value);
  std::string setting(std::string_view key);

  void write(std::string_view device_path, std::string_view content);
  std::optional<std::string> read(std::string_view device_path) const;
  bool exists(std::string_view device_path) const;
  void remove(std::string_view device_path);

  std::string console() const;               // /dev/console
  std::vector<std::string> journal() const;  // sim/commands.log lines
  void set_uptime(long seconds);

  Response request(const Request& r);
  // orvik-cgi with arguments (command-line modes).
  ProgramRun cli(const std::vector<std::string>& args, std::string_view stdin_text = {});
  // Any program with ORVIK_ROOT set to this root.
  ProgramRun program(const std::string& path, const std::vector<std::string>& args,
              std::string_view stdin_text = {});

 private:
  std::string root_;
};

// Paths of the built programs and the source tree.
std::string bin_path(std::string_view name);
std::string source_path(std::string_view relative);

// Runs argv with the given environment (KEY=VALUE), working directory and
// standard input; collects standard output.
ProgramRun spawn(const std::vector<std::string>& argv, const std::vector<std::string>& envp,
          const std::string& cwd, std::string_view stdin_text);

Response parse_response(std::string raw);

}  // namespace orvik::test
