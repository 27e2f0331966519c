// orvik-cgi: run by the web server once per request, or from a shell or a
// scheduled job with one maintenance option.
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/entry/command_line.h"
#include "configstore.h"
#include "core/config.h"
#include "core/entry/dispatcher.h"
#include "core/request_context.h"
#include "platform/console.h"
#include "template/strings/language.h"

namespace {

using namespace orvik;

// A typical page in one write. Setting the buffer also spares stdio probing
// the output (fstat, a terminal ioctl) to choose one.
constexpr std::size_t kOutputBuffer = 32 * 1024;

int serve_cgi() {
  static char output_buffer[kOutputBuffer];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  // One request: the settings as they are when it starts, looked at again
  // after each device program it runs and around its own changes.
  configstore::read_working_copy_once();
  core::RequestContext& ctx = core::request();
  const char* script = std::getenv("SCRIPT_FILENAME");
  if (!script) {
    platform::console("No FILE name!");
    return 255;
  }
  const char* query = std::getenv("QUERY_STRING");
  const char* method = std::getenv("REQUEST_METHOD");
  if (!method) {
    platform::console("No Request Method!");
    return 255;
  }

  template_::prepare_language_markers();
  if (!template_::init_page_language()) {
    platform::console("init default language table failed, exit !");
    return 255;
  }
  core::cache_share_and_remote_settings(ctx);

  core::handle_http_request(script, query ? std::optional<std::string>(query) : std::nullopt, method,
                            stdout, stdin);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    int status = orvik::core::run_command_line(argc, argv);
    if (status >= 0) return status;
  }
  return serve_cgi();
}
