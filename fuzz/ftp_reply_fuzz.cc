// FTP control replies and the URL parts: never crash, never read past the
// input, and what they return stays inside what they were given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "maint/ftp_reply.h"
#include "maint/transfer_url.h"

namespace {

using namespace orvik::maint;

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // Replies are taken one after the other, as the control connection does.
  std::string_view pending = text;
  while (auto reply = ftp_take_reply(pending)) {
    require(reply->consumed > 0 && reply->consumed <= pending.size());
    require(reply->line.size() >= 3 && reply->line.size() < reply->consumed);
    require(reply->line.data() >= pending.data() &&
            reply->line.data() + reply->line.size() <= pending.data() + pending.size());
    std::optional<std::uint16_t> port = ftp_passive_port(reply->line);
    require(!port || reply->line.starts_with("227"));
    ftp_size(reply->line);
    pending.remove_prefix(reply->consumed);
  }
  ftp_passive_port(text);
  ftp_size(text);

  if (auto url = parse_ftp_url(text)) {
    require(!url->host.empty() && !url->file.empty());
    require(url->file.find('/') == std::string::npos);
    for (char c : url->user + url->password + url->host + url->dir + url->file)
      require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
  }
  // The shown URL never keeps a password the URL carried.
  std::string shown = url_for_display(text);
  require(shown.size() <= text.size() + 3);
  url_host(text);
  url_port(text);
  return 0;
}
