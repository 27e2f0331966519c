#include "template/template_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "template/template_test_support.h"

namespace orvik::template_ {
namespace {

using testing::capture;

class TemplateProcessorTest : public testing::TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    use_strings("hello=\"Hello\";\nname_2=\"Two\";\n");
    set("wan_proto", "dhcp");
    set("k", "V");
    set("a", "A");
  }

  // The scanner's output for `text` fed in pieces of `piece` characters
  // (0: all at once).
  static std::string scan(ScanMode mode, std::string_view text, std::size_t piece = 0) {
    return capture([&](std::FILE* out) {
      TemplateScanner scanner(mode, out);
      if (piece == 0) piece = std::max<std::size_t>(text.size(), 1);
      for (std::size_t at = 0; at < text.size(); at += piece) scanner.feed(text.substr(at, piece));
      scanner.finish();
    });
  }

  // Every split of the text gives the same output as the whole text: tags
  // and names may straddle any read boundary.
  static void expect_scan(ScanMode mode, std::string_view text, std::string_view expected) {
    EXPECT_EQ(scan(mode, text), expected);
    for (std::size_t piece : {1, 2, 3, 5, 7, 64}) {
      EXPECT_EQ(scan(mode, text, piece), expected) << "in pieces of " << piece;
    }
  }
};

struct ScanCase {
  std::string text;
  std::string expected;
};

TEST_F(TemplateProcessorTest, PageTagsAndNames) {
  const ScanCase cases[] = {
      {"<% cfg_get(\"wan_proto\") %>", "dhcp"},
      {"<%cfg_get( \"k\" , \"b\" )%>", "V"},
      {"x<% cfg_get(\n\"k\"\n) %>y", "xVy"},              // a tag over several lines
      {"<%\ncfg_get(\"k\") %>", ""},                       // line feed before the name: unknown
      {"<%\tcfg_get(\"k\") %>", ""},                       // only spaces are skipped
      {"a<% no_such_function(\"k\") %>b", "ab"},
      {"<% CFG_GET(\"k\") %>", ""},                        // names are case-sensitive
      {"<% cfg_get \"k\" %>", ""},                         // no '('
      {"<% cfg_get(\"k\" %>", ""},                         // no ')'
      {"<%%>after", "after"},                              // empty tag
      {"<%>x%>.", "."},                                    // "<%>" does not close at once
      {"<% cfg_get(\"a)b\") %>", "A"},                     // ')' ends the argument list
      {"<% cfg_get(\"a%>b\") %>", "b\") %>"},              // "%>" ends the tag
      {"<% cfg_get(k) %>", ""},                            // no quoted argument
      {"<<% cfg_get(\"k\") %>", "<<% cfg_get(\"k\") %>"},  // "<<" starts nothing
      {"1 < 2 <%cfg_get(\"k\")%>", "1 < 2 V"},
      {"$hello.", "Hello."},
      {"$hello", ""},                                      // unfinished name at the end
      {"a $ b", "a  b"},                                   // '$' before a blank vanishes
      {"$unknown_key!", "!"},
      {"[$name_2]", "[Two]"},
      {"$$hello ", "$hello "},                             // the ending '$' starts nothing
      {"$hello<% cfg_get(\"k\") %>", "Hello<% cfg_get(\"k\") %>"},  // nor does '<'
      {"<$hello.", "<$hello."},                            // '<' before '$' starts nothing
      {"<% cfg_get(\"$hello\") %>", ""},                   // no names inside a tag
      {"before<% cfg_get(\"k\")", "before"},               // file ends inside a tag
      {"before<", "before"},
      {"before<%", "before"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    expect_scan(ScanMode::page, c.text, c.expected);
  }
}

TEST_F(TemplateProcessorTest, ScriptFilesReplaceNamesOnly) {
  const std::string long_key(kScriptNameMax, 'k');
  use_strings("hello=\"Hello\";\n" + long_key + "=\"Long\";\n");
  const ScanCase cases[] = {
      {"var s=\"$hello\";", "var s=\"Hello\";"},
      {"<% cfg_get(\"k\") %>", "<% cfg_get(\"k\") %>"},
      {"<$hello.", "<Hello."},
      {"a $ b", "a  b"},
      {"x=$nothing;", "x=;"},
      {"$" + long_key + ".", "Long."},
      // A 127th name character ends the name: the 127 are written as they are.
      {"$" + long_key + "k.", long_key + "k."},
      {"$" + long_key + "kkkk$hello.", long_key + "kkkkHello."},
      {"end$hello", "end"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    expect_scan(ScanMode::script, c.text, c.expected);
  }
}

TEST_F(TemplateProcessorTest, HeldTextIsWrittenOutAt999Characters) {
  // A tag too long to hold goes out as plain text, the rest of it too.
  std::string long_tag = "<%" + std::string(1000, ' ') + "cfg_get(\"k\") %>tail";
  expect_scan(ScanMode::page, long_tag, long_tag);

  // A name too long to hold goes out without its '$'; the rest is plain.
  std::string long_name(1200, 'n');
  expect_scan(ScanMode::page, "$" + long_name + " $hello.", long_name + " Hello.");

  // A tag of 998 characters still runs; one of 999 is written out.
  const std::string call = "cfg_get(\"k\") %>";
  std::string longest = "<%" + std::string(kPendingMax - 2 - call.size(), ' ') + call;
  ASSERT_EQ(longest.size(), kPendingMax);
  expect_scan(ScanMode::page, longest, "V");
  std::string too_long = "<% " + longest.substr(2);
  expect_scan(ScanMode::page, too_long, too_long);
}

TEST_F(TemplateProcessorTest, TagArguments) {
  struct Case {
    std::string text;  // after "<%"
    std::string name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {" cfg_get(\"wan_proto\") %>", "cfg_get", {"wan_proto"}},
      {"cfg_get( \"a\" , \"b\" )%>", "cfg_get", {"a", "b"}},
      {"   f   (\"x\")%>", "f", {"x"}},
      {"\nf(\"x\")%>", "\nf", {"x"}},
      {"f()%>", "f", {}},
      {"f(a, b)%>", "f", {}},
      {"f(\"a\"b\"c\")%>", "f", {"a", "c"}},                     // text between quotes is ignored
      {"f(\"\", \"x y\")%>", "f", {"", "x y"}},
      {"f(\"a\", \"b)%>", "f", {"a", "b"}},                      // unclosed quote runs to ')'
      {"f(\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\")%>",
       "f", {"1", "2", "3", "4", "5", "6", "7", "8"}},           // eight at most
      {"(\"x\")%>", "", {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<TemplateCall> call = parse_template_tag(c.text);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->name, c.name);
    std::vector<std::string> args(call->arguments().begin(), call->arguments().end());
    EXPECT_EQ(args, c.args);
  }
  for (std::string_view malformed : {"%>", " cfg_get%>", "f(\"a\"%>", "f)(%>"}) {
    EXPECT_FALSE(parse_template_tag(malformed).has_value()) << malformed;
  }
}

TEST_F(TemplateProcessorTest, RendersFilesAcrossReadBoundaries) {
  // Tags and names at every offset around the read buffer's edges, in a page
  // much larger than anything the scanner holds.
  std::string page, expected;
  for (int i = 0; page.size() < 200000; ++i) {
    std::string filler(static_cast<std::size_t>(i % 37), 'x');
    page += filler + "<% cfg_get(\"k\") %>" + filler + "$hello," + "\n";
    expected += filler + "V" + filler + "Hello," + "\n";
  }
  write("/www/big.htm", page);
  EXPECT_EQ(capture([](std::FILE* out) { do_asp("/www/big.htm", out); }), expected);

  write("/www/strings.js", "var a=\"$hello\"; // <% cfg_get(\"k\") %>\n");
  EXPECT_EQ(capture([](std::FILE* out) { do_js("/www/strings.js", out); }),
            "var a=\"Hello\"; // <% cfg_get(\"k\") %>\n");
}

TEST_F(TemplateProcessorTest, MissingFileGivesNoBodyAndPathsAreCutTo127) {
  EXPECT_EQ(capture([](std::FILE* out) { do_asp("/www/missing.htm", out); }), "");
  EXPECT_EQ(capture([](std::FILE* out) { do_js("/www/missing.js", out); }), "");

  std::string cut = "/www/" + std::string(kPagePathMax - 5, 'p');
  write(cut, "cut <%cfg_get(\"k\")%>");
  std::string longer = cut + ".htm";
  EXPECT_EQ(capture([&](std::FILE* out) { do_asp(longer, out); }), "cut V");
}

TEST_F(TemplateProcessorTest, FunctionsOfEveryBuiltFamilyRun) {
  set("GUI_Region", "English");
  set("wl_sectype", "4");
  set("wl_wpa2_psk", "secret\\\"1");
  expect_scan(ScanMode::page,
              "<% lang_charset() %>|<% get_wifi_pwd(\"2.4G\") %>|<% cfg_set(\"x\", \"1\") %>",
              "UTF-8|secret&#34;1|");
  EXPECT_EQ(setting("x"), "1");
}

}  // namespace
}  // namespace orvik::template_
