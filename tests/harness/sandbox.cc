/*
 * Gives each test its own device root and runs the programs under test against it. A template made
 * once by device/make-root is copied into a fresh temp directory by every Sandbox, which points
 * ORVIK_ROOT and the in-process config store at the copy; host() maps device paths below it, and
 * the destructor unsets the variable and deletes the directory. spawn runs a child with a set
 * environment, working directory and stdin, and collects its stdout and exit status. request
 * builds a CGI environment, runs orvik-cgi through spawn and parses its HTTP/1.0 reply into a
 * Response.
 */
#include "harness/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "configstore.h"

namespace fs = std::filesystem;

namespace orvik::test {
namespace {

// The template root is made once per test process, copied for each test
// and removed when the process ends (children leave through _exit or exec,
// so only the process that made it removes it).
struct TemplateRoot {
  // The temp directory; root sits inside it, so removing dir takes root and anything else made
  // there.
  std::string dir;
  std::string root;
  TemplateRoot() {
    char made[] = "/tmp/orvik-template-XXXXXX";
    if (!mkdtemp(made)) std::abort();
    dir = made;
    root = dir + "/root";
    // make-root runs with a minimal PATH; a failure aborts the whole process, as no test could get
    // a root.
    ProgramRun r = spawn({"/bin/bash", source_path("device/make-root"), root}, {"PATH=/usr/bin:/bin"}, "/",
                  "");
    if (r.exit_status != 0) {
      std::fprintf(stderr, "make-root failed: %s\n", r.out.c_str());
      std::abort();
    }
  }
  ~TemplateRoot() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const std::string& template_root() {
  // A function-local static: built on the first call, destroyed when the process exits.
  static const TemplateRoot made;
  return made.root;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Points the in-process store at this root.
void use_root(const std::string& root) {
  // The variable is set before init_libconfig so the store picks up the new root. ORVIK_ROOT is
  // process-wide, which is why set() and setting() call this again before every access.
  setenv("ORVIK_ROOT", root.c_str(), 1);
  init_libconfig(0);
}

}  // namespace

std::string bin_path(std::string_view name) { return std::string(ORVIK_BIN_DIR) + "/" + std::string(name); }

std::string source_path(std::string_view relative) {
  return std::string(ORVIK_SOURCE_DIR) + "/" + std::string(relative);
}

ProgramRun spawn(const std::vector<std::string>& argv, const std::vector<std::string>& envp,
          const std::string& cwd, std::string_view stdin_text) {
  ProgramRun run;
  int in_pipe[2], out_pipe[2];
  // O_CLOEXEC closes the original pipe ends in the child at exec, while the dup2 copies on stdin
  // and stdout stay open; if a pipe can't be made, the default ProgramRun is returned and nothing
  // runs.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  // Copies give execve the non-const char* it needs, and they outlive the exec.
  std::vector<std::string> a = argv, e = envp;
  std::vector<char*> av, ev;
  for (auto& s : a) av.push_back(s.data());
  av.push_back(nullptr);
  for (auto& s : e) ev.push_back(s.data());
  ev.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    // Exit 126 means chdir failed and 127 that execve returned; stderr is inherited, not captured.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(av[0], av.data(), ev.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  // Process-wide: a write to a child that has already exited then fails with an error instead of
  // killing the test process.
  signal(SIGPIPE, SIG_IGN);
  // Feed the body and collect the output together so neither side blocks.
  std::size_t sent = 0;
  bool in_open = true;
  // Closing at once gives the child EOF on stdin straight away.
  if (stdin_text.empty()) {
    close(in_pipe[1]);
    in_open = false;
  }
  char buf[65536];
  for (;;) {
    // An fd of -1 makes poll skip the write entry once stdin is closed.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {in_open ? in_pipe[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (in_open && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_pipe[1], stdin_text.data() + sent, stdin_text.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      // The write end is closed after the last byte or on an error, so the child sees EOF.
      if (n < 0 || sent == stdin_text.size()) {
        close(in_pipe[1]);
        in_open = false;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(out_pipe[0], buf, sizeof buf);
      if (n > 0) {
        run.out.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  if (in_open) close(in_pipe[1]);
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is reported shell-style as 128 plus the signal, e.g. SIGKILL (9) gives 137.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// `headers` keeps the CRLF after its last line, so a whole line is matched either at the very
// start or right after a CRLF.
bool Response::has_header(std::string_view line) const {
  std::string needle = std::string(line) + "\r\n";
  return headers.starts_with(needle) || headers.find("\r\n" + needle) != std::string::npos;
}

// Returns the value of the first line starting with the exact, case-sensitive "Name: ", or nullopt
// if none does.
std::optional<std::string> Response::header(std::string_view name) const {
  std::string prefix = std::string(name) + ": ";
  std::size_t pos = 0;
  while (pos < headers.size()) {
    std::size_t end = headers.find("\r\n", pos);
    if (end == std::string::npos) end = headers.size();
    std::string_view line(headers.data() + pos, end - pos);
    if (line.starts_with(prefix)) return std::string(line.substr(prefix.size()));
    pos = end + 2;
  }
  return std::nullopt;
}

// E.g. "HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody" gives status 200, headers "A: b\r\n" and body "body".
// A status line without the "HTTP/1.0 " prefix leaves the status at its default, and with no blank
// line, headers and body stay empty.
Response parse_response(std::string raw) {
  Response r;
  r.raw = std::move(raw);
  std::size_t line_end = r.raw.find("\r\n");
  if (line_end == std::string::npos) return r;
  r.status_line = r.raw.substr(0, line_end);
  if (r.status_line.starts_with("HTTP/1.0 ")) r.status = std::atoi(r.status_line.c_str() + 9);
  std::size_t head_end = r.raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return r;
  r.headers = r.raw.substr(line_end + 2, head_end + 2 - (line_end + 2));
  r.body = r.raw.substr(head_end + 4);
  return r;
}

Sandbox::Sandbox() {
  char dir[] = "/tmp/orvik-test-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  root_ = std::string(dir) + "/root";
  // copy_symlinks copies links as links instead of following them.
  fs::copy(template_root(), root_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  use_root(root_);
}

Sandbox::~Sandbox() {
  unsetenv("ORVIK_ROOT");
  init_libconfig(0);
  std::error_code ec;
  // Removes the whole mkdtemp directory, not only root_ inside it.
  fs::remove_all(fs::path(root_).parent_path(), ec);
}

// Device paths are appended as given, so they must begin with "/".
std::string Sandbox::host(std::string_view device_path) const { return root_ + std::string(device_path); }

void Sandbox::set(std::string_view key, std::string_view value) {
  use_root(root_);
  config_set(std::string(key).c_str(), std::string(value).c_str());
}

std::string Sandbox::setting(std::string_view key) {
  use_root(root_);
  return config_get(std::string(key).c_str());
}

// Missing parent directories are made, and any existing file is truncated.
void Sandbox::write(std::string_view device_path, std::string_view content) {
  fs::path p = host(device_path);
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::optional<std::string> Sandbox::read(std::string_view device_path) const {
  std::string p = host(device_path);
  if (!fs::exists(p)) return std::nullopt;
  return slurp(p);
}

bool Sandbox::exists(std::string_view device_path) const { return fs::exists(host(device_path)); }

void Sandbox::remove(std::string_view device_path) {
  std::error_code ec;
  fs::remove_all(host(device_path), ec);
}

std::string Sandbox::console() const { return read("/dev/console").value_or(""); }

std::vector<std::string> Sandbox::journal() const {
  std::vector<std::string> lines;
  std::istringstream in(read("/sim/commands.log").value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Sandbox::set_uptime(long seconds) { write("/proc/uptime", std::to_string(seconds) + ".00 0.00\n"); }

Response Sandbox::request(const Request& r) {
  // The defaults go into a map so r.env can override them; an entry set to nullopt there removes
  // the variable, as such entries are skipped below.
  std::map<std::string, std::optional<std::string>> env{
      {"SCRIPT_FILENAME", r.script},
      {"REQUEST_METHOD", r.method},
      {"REMOTE_ADDR", "192.168.1.2"},
      {"HTTP_HOST", "192.168.1.1"},
      {"SERVER_ADDR", "192.168.1.1"},
      {"SERVER_PORT", "80"},
      {"HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64)"},
  };
  if (r.query) env["QUERY_STRING"] = *r.query;
  // An explicit content length wins; otherwise the body size is used, and an empty body sends no
  // CONTENT_LENGTH.
  if (r.content_length) env["CONTENT_LENGTH"] = *r.content_length;
  else if (!r.body.empty()) env["CONTENT_LENGTH"] = std::to_string(r.body.size());
  for (const auto& [k, v] : r.env) env[k] = v;
  std::vector<std::string> envp{"ORVIK_ROOT=" + root_, "PATH=/usr/bin:/bin"};
  for (const auto& [k, v] : env)
    if (v) envp.push_back(k + "=" + *v);
  ProgramRun run = spawn({bin_path("orvik-cgi")}, envp, root_ + "/www", r.body);
  Response resp = parse_response(std::move(run.out));
  resp.exit_status = run.exit_status;
  return resp;
}

// Runs orvik-cgi with command-line arguments and no CGI variables, only the root and PATH that
// program() sets.
ProgramRun Sandbox::cli(const std::vector<std::string>& args, std::string_view stdin_text) {
  return program(bin_path("orvik-cgi"), args, stdin_text);
}

ProgramRun Sandbox::program(const std::string& path, const std::vector<std::string>& args,
                     std::string_view stdin_text) {
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawn(argv, {"ORVIK_ROOT=" + root_, "PATH=/usr/bin:/bin"}, root_ + "/www", stdin_text);
}

}  // namespace orvik::test
