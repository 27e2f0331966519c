// Checks of the web files as the router serves them (www/ with its pages
// assembled from the shared pieces, as device/make-root delivers them) that
// catch page faults the router would hide: tags it drops silently, language
// words it empties, forms it answers with 400, progress markers that never
// read "1", links to missing pages and page names that switch the login off.
// The assembly itself is checked first: a page it cannot make must stop it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "apply/apply_table.h"
#include "template/strings/language_strings.h"
#include "template/template_names.h"
#include "template/template_processor.h"
#include "template/template_table.h"

namespace orvik::web {
namespace {

namespace fs = std::filesystem;

// Functions that pages already call but that the function table does not
// hold yet: their tags render nothing until they land. Keep this short.
constexpr std::array<std::string_view, 0> kFunctionsNotYetBuilt{};

// Forms that pages already offer but that the apply table does not hold yet
// (posting them is answered 400 until they land).
constexpr std::array<std::string_view, 0> kFormsNotYetBuilt{};

// Built forms and template functions that no page offers yet: each waits for
// the page of its area. Everything else the program can do must be reachable
// from some page.
constexpr std::string_view kFormsWithoutAPage[] = {
    "collect_log", "mulpppoe_addnum", "ookla_speedtest_cancel", "traffic_reset", "vlan_add",
    // The storage-app download choice, until its link page (BRS_hdd_download_href.htm) is written.
    "hdd_download",
    // The bridge uplink, the antenna choice and the 2.4 GHz channel option,
    // until the bridge and service pages that post them are written.
    "bridge_wlan", "manual_set_ant", "wifi_trvn_hidden_channel",
};
constexpr std::string_view kFunctionsWithoutAPage[] = {
    "auto_detwan", "ca_http_header", "cat_rm_file",
    "cd_less_flag", "cd_less_top_hardware_version", "cfg_get_inverse_value", "cfg_get_length",
    "cfg_master_set", "detftp_valid", "echo_set", "get_wifi_pwd", "hijack_logo_title",
    "new_hijack_flow_head", "nobody_header", "nohelp_header",
    "noload_target_header", "password_convert",
    "top_body_header", "top_default_select_language",
    // The share-kind radios, until the printer and vault pages they link to are written.
    "stowcloud_radio",
};

// Arguments that name a language string rather than a text.
struct KeyArgument {
  std::string_view function;
  std::size_t index;
};
constexpr KeyArgument kKeyArguments[] = {{"box_head", 1}};

// Where the head functions expect a leading "/" on style and script names:
// http_header writes "/%s" for a style sheet and the script name as given.
struct HeadRule {
  std::string_view function;
  bool css_slash;
  bool js_slash;
};
constexpr HeadRule kHeadRules[] = {
    {"http_header", false, true},
    {"http_header_no_doc", false, true},
    {"ca_http_header", true, true},
};

// Form headers: the argument holding the page shown afterwards and the one
// holding the form key (its submit_flag). func.cgi headers post operations,
// not apply forms.
struct FormHeader {
  std::string_view function;
  std::size_t page;
  std::size_t key;
  bool apply;
};
constexpr FormHeader kFormHeaders[] = {
    {"body_header", 1, 2, true},     {"body_header_alt", 1, 2, true},
    {"noload_header", 1, 2, true},   {"noload_target_header", 1, 2, true},
    {"top_body_header", 0, 1, true}, {"nohelp_header", 0, 1, true},
    {"nobody_header", 0, 1, true},   {"func_header", 1, 2, false},
    {"funcLod_header", 1, 2, false},
};

// Files whose last byte is read by a program: a line feed would be part of
// the answer.
constexpr std::string_view kNoFinalLineFeed[] = {"finish.txt", "currentsetting.htm", "ddns_check.txt"};

// Substrings of a path that switch the login off or change how the page is
// answered, and the only files allowed to carry them.
struct NameRule {
  std::string_view part;
  std::vector<std::string_view> allowed;
};
const NameRule kNameRules[] = {
    {"log.htm", {"FW_log.htm"}},
    {"multi_login.html", {"multi_login.html"}},
    {"multi_guestlogin.html", {"multi_guestlogin.html"}},
    {"goodbye.html", {"goodbye.html"}},
    {"continue.htm", {}},
    {"log4.htm", {}},
    {"change_user.html", {"change_user.html"}},
    {"currentsetting.htm", {"currentsetting.htm"}},
    {"debuginfo.htm", {"debuginfo.htm"}},
};

// Paths the program answers itself rather than from a file of www/: links
// to them need no file.
constexpr std::string_view kProgramPaths[] = {"/shares"};

const fs::path kSource = fs::path(ORVIK_SOURCE_DIR) / "www";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs the page assembler from SOURCE into OUT; its exit status and what it
// said on standard error.
struct Assembly {
  int status;
  std::string errors;
};

Assembly assemble(const fs::path& source, const fs::path& out) {
  const fs::path log = out.string() + ".log";
  std::string command = "/usr/bin/python3 " + quoted(kSource / "assemble.py") + " " + quoted(source) + " " +
                        quoted(out) + " 2>" + quoted(log);
  int status = std::system(command.c_str());
  Assembly result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(log)};
  fs::remove(log);
  return result;
}

// A folder of its own under the system's temporary folder, removed at exit.
struct ScratchDir {
  fs::path path;
  explicit ScratchDir(std::string_view name)
      : path(fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
};

// The served web root: www/ assembled once for all checks.
const fs::path& served_web() {
  static const ScratchDir dir("orvik-web-files");
  static const fs::path web = [] {
    fs::path out = dir.path / "www";
    Assembly run = assemble(kSource, out);
    if (run.status != 0) {
      std::fprintf(stderr, "the pages of www/ could not be assembled:\n%s", run.errors.c_str());
      std::abort();
    }
    return out;
  }();
  return web;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// How the router answers a file, by the first matching row of its routing.
enum class Kind { page, script, raw };

Kind kind_of(std::string_view name) {
  for (std::string_view part : {".htm", ".txt", ".xml", ".aspx", "ndlanguage.json"})
    if (contains(name, part)) return Kind::page;
  if (name.ends_with(".cgi")) return Kind::page;
  for (std::string_view part : {".css", ".gif", ".jpg", ".png", ".svg", ".ico", ".min.js", "common.js"})
    if (contains(name, part)) return Kind::raw;
  if (contains(name, ".js")) return Kind::script;
  return Kind::raw;
}

struct WebFile {
  std::string name;  // relative to www/, with "/"
  Kind kind;
  std::string text;
};

const std::vector<WebFile>& web_files() {
  static const std::vector<WebFile> files = [] {
    std::vector<WebFile> all;
    for (const auto& entry : fs::recursive_directory_iterator(served_web())) {
      if (!entry.is_regular_file()) continue;
      std::string name = entry.path().lexically_relative(served_web()).generic_string();
      all.push_back({name, kind_of(name), read_file(entry.path())});
    }
    std::sort(all.begin(), all.end(), [](const WebFile& a, const WebFile& b) { return a.name < b.name; });
    return all;
  }();
  return files;
}

struct Tag {
  std::string text;  // between "<%" and "%>"
  std::size_t line;
  bool closed;
};

std::vector<Tag> tags_of(const std::string& text) {
  std::vector<Tag> tags;
  for (std::size_t at = text.find("<%"); at != std::string::npos; at = text.find("<%", at + 2)) {
    std::size_t end = text.find("%>", at + 2);
    std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    bool closed = end != std::string::npos;
    tags.push_back({closed ? text.substr(at + 2, end - at - 2) : text.substr(at + 2), line, closed});
    if (end == std::string::npos) break;
  }
  return tags;
}

// The quoted arguments of a tag, as the router reads them; false when the
// tag is malformed (no parentheses, a quote left open).
bool tag_arguments(const std::string& tag, std::string& name, std::vector<std::string>& args) {
  std::size_t open = tag.find('(');
  std::size_t close = tag.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return false;
  std::size_t first = tag.find_first_not_of(' ');
  if (first >= open) return false;
  name = tag.substr(first, tag.find_last_not_of(' ', open - 1) + 1 - first);
  std::string inside = tag.substr(open + 1, close - open - 1);
  if (std::count(inside.begin(), inside.end(), '"') % 2 != 0) return false;
  for (std::size_t q = inside.find('"'); q != std::string::npos; q = inside.find('"', q + 1)) {
    std::size_t e = inside.find('"', q + 1);
    args.push_back(inside.substr(q + 1, e - q - 1));
    q = e;
  }
  return true;
}

std::string without_tags(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t open = text.find("<%"); open != std::string::npos; open = text.find("<%", at)) {
    out.append(text, at, open - at);
    std::size_t close = text.find("%>", open + 2);
    if (close == std::string::npos) return out;
    at = close + 2;
  }
  out.append(text, at);
  return out;
}

const template_::StringTable& english() {
  static const template_::StringTable table = [] {
    template_::StringTable t;
    t.add_text(read_file(served_web() / "languages-en.js"));
    return t;
  }();
  return table;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

template <typename List>
bool listed(const List& list, std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool page_exists(std::string_view page) {
  std::string_view path = page.substr(0, page.find_first_of("?# "));
  while (path.starts_with('/')) path.remove_prefix(1);
  return !path.empty() && fs::is_regular_file(served_web() / std::string(path));
}

// The assembler on small trees: what a page becomes, and the mistakes that
// must stop it rather than serve a half-made page.
TEST(PageAssembly, FillsPiecesAndRefusesBrokenPages) {
  struct Case {
    std::string_view what;
    std::string_view page;
    std::string_view expected;  // the assembled page, or empty when refused
    std::string_view error;     // part of the complaint when refused
  };
  const Case cases[] = {
      {"slots, defaults and a block", "<!--@box head=$a_head-->\n<td>x</td>\n<!--@end-->\n",
       "<div class=\"p\">$a_head\n<td>x</td>\n</div>\n", ""},
      {"quoted values and a nested piece", "<!--@box head=\"two words\" kind=q-->\n<!--@cell text='<b>'-->\n<!--@end box-->",
       "<div class=\"q\">two words\n<td><b></td>\n</div>", ""},
      {"tags and words stay as written", "<% cfg_get(\"x\") %> $word <!-- plain -->", "<% cfg_get(\"x\") %> $word <!-- plain -->", ""},
      {"unknown piece", "<!--@nothing-->", "", "line 1: no piece nothing"},
      {"missing value", "<!--@cell-->", "", "cell: no value for text"},
      {"unknown slot", "<!--@cell text=a colour=red-->", "", "cell: no slot colour"},
      {"block left open", "<!--@box head=a-->\n<td>x</td>\n", "", "not closed"},
      {"end without block", "x\n<!--@end-->", "", "line 2: <!--@end--> without a block"},
      {"end of another block", "<!--@box head=a-->\n<!--@end cell-->", "", "closes box"},
      {"quote left open", "<!--@cell text=\"a-->", "", "No closing quotation"},
  };
  ScratchDir dir("orvik-page-assembly");
  write_file(dir.path / "src/pieces/box.htm", "<div class=\"{{kind=p}}\">{{head}}\n{{content}}\n</div>\n");
  write_file(dir.path / "src/pieces/cell.htm", "<td>{{text}}</td>\n");
  write_file(dir.path / "src/finish.txt", "<% is_finish() %>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.path / "src/page.htm", c.page);
    fs::remove_all(dir.path / "out");
    Assembly run = assemble(dir.path / "src", dir.path / "out");
    if (c.expected.empty()) {
      EXPECT_NE(run.status, 0);
      EXPECT_TRUE(contains(run.errors, c.error)) << run.errors;
      EXPECT_FALSE(fs::exists(dir.path / "out/page.htm"));
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(read_file(dir.path / "out/page.htm"), c.expected);
    // Other files byte for byte; the pieces are not served.
    EXPECT_EQ(read_file(dir.path / "out/finish.txt"), "<% is_finish() %>");
    EXPECT_FALSE(fs::exists(dir.path / "out/pieces"));
  }
}

// What the router serves holds no piece directive and no unfilled slot: the
// shared markup is all in place.
TEST(WebFiles, PagesAreFullyAssembled) {
  EXPECT_FALSE(fs::exists(served_web() / "pieces"));
  EXPECT_FALSE(fs::exists(served_web() / "assemble.py"));
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    EXPECT_FALSE(contains(file.text, "<!--@")) << file.name;
    EXPECT_FALSE(contains(file.text, "{{")) << file.name;
  }
}

TEST(WebFiles, TagsNameKnownFunctionsWithAtMostEightArguments) {
  for (std::string_view name : kFunctionsNotYetBuilt) {
    EXPECT_TRUE(listed(template_::kTemplateFunctionNames, name)) << name << " is no template function";
    EXPECT_EQ(template_::find_template_function(name), nullptr) << name << " is built: strike it from the list";
  }
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    for (const Tag& tag : tags_of(file.text)) {
      SCOPED_TRACE(file.name + ":" + std::to_string(tag.line) + ": <%" + tag.text + "%>");
      ASSERT_TRUE(tag.closed) << "unclosed tag";
      std::string name;
      std::vector<std::string> args;
      ASSERT_TRUE(tag_arguments(tag.text, name, args)) << "malformed tag";
      ASSERT_TRUE(template_::parse_template_tag(tag.text + "%>")) << "the router cannot read the tag";
      EXPECT_TRUE(template_::find_template_function(name) || listed(kFunctionsNotYetBuilt, name))
          << "unknown function " << name;
      EXPECT_LE(args.size(), template_::kTemplateArgsMax);
      for (const std::string& arg : args) EXPECT_FALSE(contains(arg, ")") || contains(arg, "%>")) << arg;
    }
  }
}

TEST(WebFiles, LanguageWordsAreEnglishKeys) {
  ASSERT_GT(english().size(), 0u);
  for (const WebFile& file : web_files()) {
    if (file.kind == Kind::raw) continue;
    if (file.name.starts_with("languages-")) continue;
    SCOPED_TRACE(file.name);
    const std::string text = file.kind == Kind::page ? without_tags(file.text) : file.text;
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
      std::size_t end = at + 1;
      while (end < text.size() && is_name_char(text[end])) ++end;
      std::string key = text.substr(at + 1, end - at - 1);
      EXPECT_FALSE(key.empty()) << "a '$' the router would drop: " << text.substr(at < 20 ? 0 : at - 20, 40);
      if (!key.empty()) {
        EXPECT_TRUE(english().find(key)) << "no English string " << key;
      }
    }
    if (file.kind != Kind::page) continue;
    for (const Tag& tag : tags_of(file.text)) {
      std::string name;
      std::vector<std::string> args;
      if (!tag_arguments(tag.text, name, args)) continue;
      for (std::size_t i = 0; i < args.size(); ++i) {
        bool key_argument = false;
        for (const KeyArgument& k : kKeyArguments) key_argument |= k.function == name && k.index == i;
        std::string_view arg = args[i];
        if (arg.starts_with('$')) {
          arg.remove_prefix(1);
          key_argument = true;
        }
        if (key_argument) {
          EXPECT_TRUE(english().find(arg)) << name << ": no English string " << arg;
        }
      }
    }
  }
}

// The forms of one page: the flags it may post and the flags it holds a
// token for.
struct PageForms {
  std::set<std::string> apply_flags;
  std::set<std::string> tokens;
  std::vector<std::string> result_pages;
};

PageForms forms_of(const std::string& text) {
  PageForms forms;
  for (const Tag& tag : tags_of(text)) {
    std::string name;
    std::vector<std::string> args;
    if (!tag_arguments(tag.text, name, args)) continue;
    for (const FormHeader& h : kFormHeaders) {
      if (h.function != name || args.size() <= h.key) continue;
      forms.tokens.insert(args[h.key]);
      if (h.apply) forms.apply_flags.insert(args[h.key]);
      forms.result_pages.push_back(args[h.page]);
    }
    if (name == "form_submit" && args.size() >= 3) {
      forms.tokens.insert(args[2]);
      if (args[0] == "apply") forms.apply_flags.insert(args[2]);
      forms.result_pages.push_back(args[1]);
    }
    if (name == "save_timestamp" || name == "refresh_timestamp")
      for (std::size_t i = name == "save_timestamp" ? 1 : 0; i < args.size(); ++i) forms.tokens.insert(args[i]);
    if (name == "hijack_get_timestamp" && !args.empty()) forms.tokens.insert(args[0]);
  }
  const std::string plain = without_tags(text);
  // Flags set by markup or script: hidden fields, assignments, submit_as().
  const std::regex posted[] = {
      std::regex(R"re(name="?submit_flag"?\s+value="?([A-Za-z0-9_]+))re"),
      std::regex(R"re(submit_flag\.value\s*=\s*["']([A-Za-z0-9_]+)["'])re"),
      std::regex(R"re(submit_as\([^,()]+,\s*["']([A-Za-z0-9_]+)["']\))re"),
  };
  for (const std::regex& re : posted)
    for (auto it = std::sregex_iterator(plain.begin(), plain.end(), re); it != std::sregex_iterator(); ++it)
      forms.apply_flags.insert((*it)[1].str());
  const std::regex action(R"re(action="/(?:apply|func|recover)\.cgi\?(/[^ "]*))re");
  for (auto it = std::sregex_iterator(plain.begin(), plain.end(), action); it != std::sregex_iterator(); ++it)
    forms.result_pages.push_back((*it)[1].str());
  return forms;
}

TEST(WebFiles, FormsPostKnownFlagsWithTokensToExistingPages) {
  for (std::string_view flag : kFormsNotYetBuilt) {
    EXPECT_EQ(apply::find_entry(apply::apply_table(), flag), nullptr) << flag << " is built: strike it";
  }
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    SCOPED_TRACE(file.name);
    PageForms forms = forms_of(file.text);
    for (const std::string& flag : forms.apply_flags) {
      EXPECT_TRUE(apply::find_entry(apply::apply_table(), flag) ||
                  apply::find_entry(apply::recovery_table(), flag) || listed(kFormsNotYetBuilt, flag))
          << "no form " << flag;
      bool recovery = flag == "match_sn" || flag == "security_question";
      EXPECT_TRUE(recovery || forms.tokens.contains(flag)) << "no token for " << flag;
    }
    for (const std::string& page : forms.result_pages) EXPECT_TRUE(page_exists(page)) << "no page " << page;
  }
}

TEST(WebFiles, HeadersNameStylesWithoutAndScriptsWithALeadingSlash) {
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    for (const Tag& tag : tags_of(file.text)) {
      std::string name;
      std::vector<std::string> args;
      if (!tag_arguments(tag.text, name, args)) continue;
      for (const HeadRule& rule : kHeadRules) {
        if (rule.function != name) continue;
        for (const std::string& arg : args) {
          SCOPED_TRACE(file.name + ": " + name + "(\"" + arg + "\")");
          if (contains(arg, ".css")) {
            EXPECT_EQ(arg.starts_with('/'), rule.css_slash);
          }
          if (contains(arg, ".js")) {
            EXPECT_EQ(arg.starts_with('/'), rule.js_slash);
          }
          std::string path = arg.starts_with('/') ? arg.substr(1) : arg;
          EXPECT_TRUE(fs::is_regular_file(served_web() / path)) << "missing file";
        }
      }
    }
  }
}

TEST(WebFiles, ProgressAndDiscoveryAnswersEndWithoutALineFeed) {
  ASSERT_TRUE(fs::is_regular_file(served_web() / "finish.txt"));
  for (std::string_view name : kNoFinalLineFeed) {
    if (!fs::is_regular_file(served_web() / name)) continue;
    std::string text = read_file(served_web() / name);
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_FALSE(text.ends_with('\n') || text.ends_with('\r')) << name;
  }
}

TEST(WebFiles, NamesSwitchTheLoginOffOnlyWhereMeant) {
  for (const WebFile& file : web_files()) {
    for (const NameRule& rule : kNameRules) {
      if (!contains(file.name, rule.part)) continue;
      EXPECT_TRUE(listed(rule.allowed, file.name)) << file.name << " contains " << rule.part;
    }
  }
}

// Local links and pictures of the pages, and the pages the shared script's
// menu opens, name files that exist: no menu entry leads to a 404.
TEST(WebFiles, LinksNameExistingFiles) {
  const std::regex link(R"re((?:href|src)="([^"]*)")re");
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    SCOPED_TRACE(file.name);
    const std::string plain = without_tags(file.text);
    for (auto it = std::sregex_iterator(plain.begin(), plain.end(), link); it != std::sregex_iterator(); ++it) {
      std::string target = (*it)[1].str();
      if (target.empty() || target == "/" || target.starts_with('#') || contains(target, ":")) continue;
      const bool program_path = std::any_of(std::begin(kProgramPaths), std::end(kProgramPaths), [&](std::string_view p) {
        return target.starts_with(p) && (target.size() == p.size() || target[p.size()] == '/');
      });
      if (program_path) continue;
      // A link inside the help folder is relative to it.
      std::string base = file.name.find('/') != std::string::npos && !target.starts_with('/')
                             ? file.name.substr(0, file.name.rfind('/') + 1)
                             : "";
      EXPECT_TRUE(page_exists(base + target)) << target;
    }
  }
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    for (const Tag& tag : tags_of(file.text)) {
      std::string name;
      std::vector<std::string> args;
      if (tag_arguments(tag.text, name, args) && name == "help_box" && args.size() >= 2) {
        EXPECT_TRUE(page_exists("help/" + args[1] + "_help.html")) << file.name << ": help " << args[1];
      }
    }
  }
  // The menu table of the shared script (PAGE_OF).
  const std::string common = read_file(served_web() / "components/common.js");
  const std::size_t table = common.find("var PAGE_OF = {");
  ASSERT_NE(table, std::string::npos);
  const std::string menu = common.substr(table, common.find("};", table) - table);
  const std::regex page_name(R"re("([A-Za-z0-9_]+\.html?)")re");
  for (auto it = std::sregex_iterator(menu.begin(), menu.end(), page_name); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(page_exists((*it)[1].str())) << "the menu opens " << (*it)[1].str();
}

// The help pane of a page opens its area's help page at the page's own
// section: the page names the section (data-help of its frame), and the
// section says it was written for that page (data-pages). A page that
// points at another page's text shows help that does not fit.
TEST(WebFiles, HelpOpensASectionWrittenForThePage) {
  const std::regex anchor(R"re(class="page"[^>]* data-help="([^"]*)")re");
  const std::regex section(R"re(<section id="([^"]+)" data-pages="([^"]*)")re");
  std::size_t pages_with_help = 0;
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page || file.name.starts_with("help/")) continue;
    for (const Tag& tag : tags_of(file.text)) {
      std::string name;
      std::vector<std::string> args;
      if (!tag_arguments(tag.text, name, args) || name != "help_box" || args.size() < 2) continue;
      SCOPED_TRACE(file.name + ": help of " + args[1]);
      ++pages_with_help;
      std::smatch m;
      const std::string plain = without_tags(file.text);
      ASSERT_TRUE(std::regex_search(plain, m, anchor)) << "the page names no help section (data-help)";
      const std::string wanted = m[1].str();
      const std::string help = read_file(served_web() / ("help/" + args[1] + "_help.html"));
      bool found = false;
      for (auto it = std::sregex_iterator(help.begin(), help.end(), section); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].str() != wanted) continue;
        found = true;
        const std::string for_pages = " " + (*it)[2].str() + " ";
        EXPECT_TRUE(contains(for_pages, " " + file.name + " ")) << "section " << wanted << " is written for"
                                                                   << for_pages;
      }
      EXPECT_TRUE(found) << "no section " << wanted;
    }
  }
  EXPECT_GT(pages_with_help, 0u);
}

TEST(WebFiles, EveryBuiltFormAndFunctionHasAPage) {
  std::set<std::string> tokens, functions;
  for (const WebFile& file : web_files()) {
    if (file.kind != Kind::page) continue;
    PageForms forms = forms_of(file.text);
    tokens.insert(forms.tokens.begin(), forms.tokens.end());
    for (const Tag& tag : tags_of(file.text)) {
      std::string name;
      std::vector<std::string> args;
      if (tag_arguments(tag.text, name, args)) functions.insert(name);
    }
  }
  for (const apply::ApplyEntry& row : apply::apply_table()) {
    const bool on_a_page = tokens.contains(std::string(row.submit_flag));
    EXPECT_NE(on_a_page, listed(kFormsWithoutAPage, row.submit_flag))
        << row.submit_flag << (on_a_page ? ": has a page now, strike it from the list" : ": no page posts it");
  }
  for (const template_::TemplateFunction& row : template_::template_functions()) {
    const bool on_a_page = functions.contains(std::string(row.name));
    EXPECT_NE(on_a_page, listed(kFunctionsWithoutAPage, row.name))
        << row.name << (on_a_page ? ": used by a page now, strike it from the list" : ": no page uses it");
  }
}

}  // namespace
}  // namespace orvik::web
