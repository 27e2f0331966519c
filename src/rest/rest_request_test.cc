/*
 * Table tests of the request reader's two pure steps. They cover how prepare_body_text rewrites
 * backslashes, which texts parse_request_object accepts as one complete object, and what an
 * operation finally sees for escapes after both steps run in order.
 */
#include "rest/rest_request.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik::rest {
namespace {

TEST(PrepareBodyText, KeepsQuoteAndBackslashEscapesAndDoublesTheOthers) {
  struct Case {
    std::string body, text;
  } cases[] = {
      {R"({"a":"x\ny"})", R"({"a":"x\\ny"})"},
      {R"({"a":"say \"hi\""})", R"({"a":"say \"hi\""})"},
      {R"({"a":"c:\\dir"})", R"({"a":"c:\\dir"})"},
      {R"({"a":"\u00e9"})", R"({"a":"\\u00e9"})"},
      {R"({"a":"\/"})", R"({"a":"\\/"})"},
      {R"(\\\n)", R"(\\\\n)"},
      {"end\\", "end\\\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(prepare_body_text(c.body), c.text) << c.body;
}

// Only structure matters: extra members, an overflowing exponent and a huge integer are accepted.
// Refused are a top level that is not an object, a cut or doubled object, trailing text, bad
// UTF-8, an embedded NUL, nesting deeper than the tokener's default limit and unquoted names.
TEST(ParseRequestObject, AcceptsOnlyOneCompleteObject) {
  struct Case {
    std::string text;
    bool object;
  } cases[] = {
      {R"({"name":"English"})", true},
      {" {\"name\":\"English\"} \r\n", true},
      {R"({"name":"English","extra":[1,2,{"x":null}],"n":1e999})", true},
      {R"({"n":123456789012345678901234567890})", true},
      {"{}", true},
      {"", false},
      {"   ", false},
      {R"(["English"])", false},
      {R"("English")", false},
      {"42", false},
      {"null", false},
      {R"({"name":"Eng)", false},
      {R"({"name":"English")", false},
      {R"({"name":"English"} {"name":"German"})", false},
      {R"({"name":"English"}x)", false},
      {"{\"name\":\"Engl\xff\xfeish\"}", false},
      {"{\"name\":\"\xc3\"}", false},
      {std::string("{\"name\":\"a\0b\"}", 14), false},
      {std::string(40, '[') + std::string(40, ']'), false},
      {"{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", false},
      {"{name:\"English\"}", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_request_object(c.text) != nullptr, c.object) << c.text;
}

// Traced: the body a\nb\"c\\d is prepared to a\\nb\"c\\d, and parsing yields a, backslash, n, b,
// quote, c, backslash, d.
TEST(ParseRequestObject, EscapesOtherThanQuoteAndBackslashArriveAsText) {
  JsonPtr request = parse_request_object(prepare_body_text(R"({"name":"a\nb\"c\\d"})"));
  ASSERT_NE(request, nullptr);
  json_object* name = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(request.get(), "name", &name));
  EXPECT_EQ(std::string(json_object_get_string(name)), R"(a\nb"c\d)");
}

}  // namespace
}  // namespace orvik::rest
