// Blocked-site keywords. The store keeps them separated by blanks; on the
// wire they are the count, then each keyword after an '@': "2@casino@games".
#include <optional>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/device_commands.h"
#include "core/text/escape.h"
#include "core/text/validate.h"
#include "soap/soap_device_config.h"
#include "soap/soap_reply.h"
#include "soap/soap_response.h"
#include "soap/soap_switch_input.h"

namespace orvik::soap {
namespace {

constexpr std::string_view kService = "DeviceConfig";
// At most ten keywords go on the wire; later ones in the store are left out and the count reads
// ten, which is why after_count accepts "10@" as well as a single digit.
constexpr int kWireKeywordsMax = 10;
constexpr std::size_t kWireTextMax = 1000;
constexpr int kKeywordTextMax = 1024;

void restart_site_blocking() { core::run_cgi_script("eval", "firewall_function.sh", "blk_sched restart"); }

// The keywords after the count prefix ("10@" or one digit and '@'), or
// nullopt when the text does not begin with one.
std::optional<std::string_view> after_count(std::string_view text) {
  // The count is matched only in form and never checked against the keywords that follow: "3@a"
  // gives "a".
  if (text.starts_with("10@")) return text.substr(3);
  if (text.size() >= 2 && text[0] >= '0' && text[0] <= '9' && text[1] == '@') return text.substr(2);
  return std::nullopt;
}

}  // namespace

// Runs of blanks are skipped, so " casino  games " gives "2@casino@games". Only the keyword text
// after the count is cut to kWireTextMax characters, so the count prefix is never cut off.
std::string keyword_list_wire(std::string_view stored) {
  std::string written;
  int count = 0;
  std::size_t at = 0;
  while (count < kWireKeywordsMax && at < stored.size()) {
    while (at < stored.size() && stored[at] == ' ') ++at;
    if (at >= stored.size()) break;
    const std::size_t end = std::min(stored.find(' ', at), stored.size());
    written += '@';
    written.append(stored.substr(at, end - at));
    at = end;
    ++count;
  }
  return std::to_string(count) + written.substr(0, kWireTextMax);
}

void get_block_site_info(SoapCall& call) {
  soap_respond(call.out,
               SoapReply(kService, "GetBlockSiteInfo")
                   .line("NewBlockSiteEnable", xml_escape(core::config_get_cut("block_skeyword", 7)))
                   .line("NewBlockSiteName", xml_escape(keyword_list_wire(core::config_get("block_KeyWord_DomainList"))))
                   .finish(kCodeOk));
}

void set_block_site_enable(SoapCall& call) {
  const std::optional<char> value = switch_input(soap_item("NewBlockSiteEnable", *call.items));
  if (!value) return soap_respond_code(call.out, kService, "SetBlockSiteEnable", kCodeInvalid);
  // "1" is blocking always; only the switch's character is kept otherwise.
  core::config_set("block_skeyword", *value == '1' ? "2" : "0");
  restart_site_blocking();
  soap_respond_code(call.out, kService, "SetBlockSiteEnable", kCodeOk);
}

void set_block_site_name(SoapCall& call) {
  const std::optional<std::string_view> raw = soap_item("NewBlockSiteName", *call.items);
  const std::string text = raw ? core::unescape_html_text(*raw) : std::string();
  const std::optional<std::string_view> keywords = raw ? after_count(text) : std::nullopt;
  // The checks run on the unescaped text: it must be printable, within kKeywordTextMax, and start
  // with a count prefix. A missing item fails the same way.
  if (!raw || !core::is_printable_text(text, 0, kKeywordTextMax) || !keywords)
    return soap_respond_code(call.out, kService, "SetBlockSiteName", kCodeInvalid);
  std::string stored(*keywords);
  // Only the '@' signs before the first newline become blanks. "2@casino@games" is stored as
  // "casino games", and anything after a newline keeps its '@'.
  const std::size_t line_end = std::min(stored.find('\n'), stored.size());
  for (std::size_t i = 0; i < line_end; ++i)
    if (stored[i] == '@') stored[i] = ' ';
  core::config_set("block_KeyWord_DomainList", stored);
  // The blocking service restarts after every stored change, here and in set_block_site_enable.
  restart_site_blocking();
  soap_respond_code(call.out, kService, "SetBlockSiteName", kCodeOk);
}

}  // namespace orvik::soap
