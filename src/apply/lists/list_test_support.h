// Test fixture for the list forms: a fresh store and root, a clean request
// record, and helpers to post a form body to a handler and to seed and read
// a whole list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apply/action_flags.h"
#include "apply/apply_table.h"
#include "apply/form_fields.h"
#include "apply/lists/list_records.h"
#include "core/request_context.h"
#include "template/strings/language_test_support.h"

namespace orvik::apply::testing {

class ListTest : public template_::testing::LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    fresh_request();
  }
  void TearDown() override {
    fresh_request();
    LanguageTest::TearDown();
  }

  static void fresh_request() {
    apply_state() = ApplyState{};
    core::request().status_override = 200;
    core::request().result_page.reset();
    core::request().result_wait.reset();
  }

  // Runs the form's row of the apply table on a URL-encoded body, as the
  // dispatcher would after the token check; returns the status override.
  static int post(std::string_view body) {
    fresh_request();
    FormFields form{std::string(body)};
    auto flag = form_value("submit_flag", form.fields());
    const ApplyEntry* entry = flag ? find_entry(apply_table(), *flag) : nullptr;
    EXPECT_NE(entry, nullptr) << body;
    if (!entry) return 0;
    apply_state().raise(entry->action);
    entry->handler(form.fields(), entry->action);
    return core::request().status_override;
  }

  static void seed(std::string_view list, const std::vector<std::string>& rows) {
    list_clear(list);
    for (std::size_t i = 0; i < rows.size(); ++i)
      core::config_set(list_key(list, static_cast<int>(i + 1)), rows[i]);
  }

  // Rows 1, 2, ... up to the first empty one; a stray row after a gap is
  // reported as "GAP <n>: <value>" so that a lost renumbering shows.
  static std::vector<std::string> rows(std::string_view list) {
    std::vector<std::string> out;
    int row = 1;
    for (; !core::config_get(list_key(list, row)).empty(); ++row)
      out.emplace_back(core::config_get(list_key(list, row)));
    for (int later = row + 1; later <= row + 3; ++later)
      if (!core::config_get(list_key(list, later)).empty())
        out.push_back("GAP " + std::to_string(later) + ": " +
                      std::string(core::config_get(list_key(list, later))));
    return out;
  }
};

}  // namespace orvik::apply::testing
