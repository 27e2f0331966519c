// Small pieces of the storage pages: the failed-share-path flag, the share
// kind radio rows, and the media server's remote-control switches.
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/paths.h"
#include "storage/storage_page_functions.h"
#include "template/page_text.h"
#include "template/strings/language.h"

namespace orvik::storage {
namespace {

using template_::lookup_text;
using template_::write_text;

// Written by the share forms when the folder of a new share does not exist.
constexpr std::string_view kNoPathFile = "/tmp/noPath";

struct RadioRow {
  std::string_view opening;  // up to the label text
  std::string_view text_key;
};

constexpr RadioRow kShareKindRows[] = {
    {"<TR><TD colspan=2><input type='radio' name='basic_radio' checked id='basic_radio_basic'>"
     "<label for='basic_radio_basic'>",
     "usb_share_basic"},
    {"<TR><TD colspan=2><input type='radio' name='basic_radio' id='basic_radio_share' "
     "onclick='location.href=\"RMT_print.htm\"'><label for='basic_radio_share'>",
     "usb_share_print"},
    {"<TR><TD colspan=2><input type='radio' name='basic_radio' id='basic_radio_vault' "
     "onclick='location.href=\"RMT_vault.htm\"'><label for='basic_radio_vault'>",
     "stowline_vault"},
};

constexpr std::string_view kShareKindSeparator =
    "<TR><TD colspan=2><img src=/liteblue.gif width=100% height=12></TD></TR>\n";

}  // namespace

void check_path(std::FILE* out, TemplateArgs) {
  if (!platform::exists(kNoPathFile)) {
    write_text(out, "var noThisPath = 1;\n");
    return;
  }
  write_text(out, "var noThisPath = 0;\n");
  const std::string path = platform::host_path(kNoPathFile);
  if (!path.empty()) ::unlink(path.c_str());
}

void stowcloud_radio(std::FILE* out, TemplateArgs) {
  for (const RadioRow& row : kShareKindRows) {
    write_text(out, row.opening);
    write_text(out, lookup_text(row.text_key));
    write_text(out, "</label>\n");
  }
  write_text(out, kShareKindSeparator);
}

void display_iTunes(std::FILE* out, TemplateArgs) {
  write_text(out,
             "document.getElementById(\"itunes_display\").style.display=\"\";\n"
             "document.getElementById(\"itunes_app_passcode\").style.display=\"\";\n");
}

void itunes_open_flag(std::FILE* out, TemplateArgs) { write_text(out, "var itunes_open=1;\n"); }

}  // namespace orvik::storage
