/*
 * Tests how a body line is split and decoded, which duplicate field wins, the 127-field limit and
 * the control-byte check, including its line-end allowance for row-number lists.
 */
#include "apply/form_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik::apply {
namespace {

// Copies each view into strings, since the views point into the line owned by `form`, which ends
// with this function.
std::vector<std::pair<std::string, std::string>> split(std::string body) {
  FormFields form(std::move(body));
  std::vector<std::pair<std::string, std::string>> out;
  for (const FormField& f : form.fields()) out.emplace_back(f.name, f.value);
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FormFields, SplitsAndDecodesAsTheBrowserSent) {
  struct Case {
    const char* body;
    Pairs fields;
  };
  // Each case's pairs are the fields in order; a name is never decoded, and a name without '='
  // joins the next field's name.
  const Case cases[] = {
      {"a=1&b", {{"a", "1"}}},
      {"a=&b=2", {{"a", ""}, {"b", "2"}}},
      {"=x&c=3", {{"", "x"}, {"c", "3"}}},
      {"v=%41", {{"v", "A"}}},
      {"v=a+b", {{"v", "a b"}}},
      {"v=%zz&w=1%4", {{"v", "%zz"}, {"w", "1%4"}}},
      {"v=+%41", {{"v", " A"}}},
      {"v=%20x", {{"v", " x"}}},   // only blanks of the raw text are dropped
      {"v= \ta+b", {{"v", "a b"}}},
      {"v= x", {{"v", " x"}}},      // never decoded, so the blank stays
      {"n%41me=1", {{"n%41me", "1"}}},
      {"a=1&b&c=2", {{"a", "1"}, {"b&c", "2"}}},
      {"a=1&b=2\n", {{"a", "1"}, {"b", "2"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.body), c.fields) << c.body;
}

TEST(FormFields, FirstOfANameWinsAndEmptyIsNotAbsent) {
  FormFields form("a=first&a=second&e=");
  EXPECT_EQ(form_value("a", form.fields()), "first");
  EXPECT_EQ(form_value("e", form.fields()), "");
  EXPECT_EQ(form_value("A", form.fields()), std::nullopt);
}

TEST(FormFields, FieldsAfterThe127thAreIgnored) {
  std::string body;
  // 130 fields, f0 to f129; only the first 127, f0 to f126, are kept.
  for (int i = 0; i < 130; ++i) body += "f" + std::to_string(i) + "=" + std::to_string(i) + "&";
  FormFields form(body);
  EXPECT_EQ(form.fields().size(), kFormFieldsMax);
  EXPECT_EQ(form_value("f126", form.fields()), "126");
  EXPECT_EQ(form_value("f127", form.fields()), std::nullopt);
}

TEST(FormFields, ControlBytesAreFound) {
  EXPECT_FALSE(has_control_bytes(FormFields("a=plain text~&b=").fields()));
  EXPECT_TRUE(has_control_bytes(FormFields("a=x%0Ay").fields()));
  EXPECT_TRUE(has_control_bytes(FormFields("a=x%7F").fields()));
  EXPECT_TRUE(has_control_bytes(FormFields("a=%09").fields()));
  // Line ends separate the numbers of a row-number list; nothing else does,
  // and in every other field they still count.
  EXPECT_FALSE(has_control_bytes(FormFields("duplicated_reservation=3%0D%0A5%0A1").fields()));
  // Inside a row-number list only line ends are allowed; a decoded tab still counts.
  EXPECT_TRUE(has_control_bytes(FormFields("duplicated_reservation=3%095").fields()));
  EXPECT_TRUE(has_control_bytes(FormFields("duplicated_num=2%0A").fields()));
  // The allowance follows the field name, so a line end in dv_name counts even beside a row-number
  // list.
  EXPECT_TRUE(has_control_bytes(FormFields("duplicated_reservation=3&dv_name=a%0Ab").fields()));
}

}  // namespace
}  // namespace orvik::apply
