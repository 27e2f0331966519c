// Settings forms through the real binary: the token, the table lookup, the
// guest rule, the answer pages and the forked action runner's journal and
// progress marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

// Posts settings forms to apply.cgi through the real binary, then checks the answer page, the
// settings store, the journal of device commands and the progress marker file. issue plants one
// token under a form key and under timestamp. post records the journal length and sends the body
// with the page name and timestamp in the query. commands drops language set-up lines, so tests
// compare only the form's own commands. The runner is a child the program does not wait for, so
// tests poll the marker file named after the token until it holds the expected value.
constexpr const char* kToken = "12345678";
constexpr const char* kMarker = "/tmp/12345678";
const std::string kGuest = basic("guest:guest");

class FormBox : public LoginBox {
 public:
  // Fixed page contents let the tests compare answer bodies exactly; a wait-zero answer for
  // /RST_status.htm is "STATUS PAGE". finish.txt renders is_finish() for the marker poll.
  FormBox() {
    write_code("/tmp/AUTH_no_need_auth", 1);
    write("/www/RST_status.htm", "STATUS PAGE");
    write("/www/finish.txt", "<% is_finish() %>");
    write("/www/languages-en.js", "wizard_pls_wait=\"Please wait\";\n");
  }

  // Issues the page's token for `form_key` as the page generator would.
  void issue(std::string_view form_key) {
    set(form_key, kToken);
    set("timestamp", kToken);
  }

  Response send(std::string_view body, std::string page, std::optional<std::string> authorization,
                const char* script) {
    // The query is the page, an encoded space and timestamp=token, as in
    // "/RST_status.htm%20timestamp=12345678". The page is inserted unescaped, so refusal cases can
    // put quote characters into it.
    return request({.method = "POST",
                    .script = script,
                    .query = page + "%20timestamp=" + kToken,
                    .body = std::string(body),
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // The runner child is not waited for by the program: poll for what it
  // leaves at its end, for at most ten seconds.
  template <typename Done>
  bool wait_until(Done done) {
    // 2000 polls of 5 ms give the ten-second bound.
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool wait_for_marker(std::string_view value) {
    return wait_until([&] { return read(kMarker).value_or("") == value; });
  }

  // Commands journaled since the last post, without the language set-up
  // that every request process journals for itself.
  std::vector<std::string> commands() const {
    std::vector<std::string> all = journal(), out;
    // min keeps the result empty when the journal is shorter than the mark. Both language filters
    // are needed, since set-up lines carry either text.
    for (std::size_t i = std::min(journal_mark_, all.size()); i < all.size(); ++i)
      if (all[i].find("_language_") == std::string::npos && all[i].find("language_table") == std::string::npos)
        out.push_back(all[i]);
    return out;
  }
  Response post(std::string_view body, std::string page = "/RST_status.htm",
                std::optional<std::string> authorization = kAdmin, const char* script = "/www/apply.cgi") {
    // The mark is taken before sending, so commands() covers exactly this request and the runner
    // it starts.
    journal_mark_ = journal().size();
    return send(body, std::move(page), std::move(authorization), script);
  }

 private:
  std::size_t journal_mark_ = 0;
};

TEST(Forms, TokenIsAcceptedOnceAndTheRunnerFinishes) {
  FormBox box;
  box.issue("traffic_reset");
  Response r = box.post("submit_flag=traffic_reset&x=1");
  ASSERT_EQ(r.status, 200) << r.raw;
  // Action 33 makes the page wait 5 seconds and poll the marker.
  EXPECT_NE(r.body.find("<meta http-equiv=\"Refresh\" content=\"5; url=/RST_status.htm\">"),
            std::string::npos)
      << r.body;
  // The waiting page polls finish.txt with the token as its mark and shows the English wait string
  // from the planted file.
  EXPECT_NE(r.body.find("\"finish.txt?mark=\" + finish_mark"), std::string::npos);
  EXPECT_NE(r.body.find("var finish_mark=\"12345678\";"), std::string::npos);
  EXPECT_NE(r.body.find("Please wait"), std::string::npos);
  EXPECT_EQ(box.setting("traffic_reset"), "") << "the token is spent";

  // Marker value 1 means the runner has finished; the journal then holds only the counter restart.
  ASSERT_TRUE(box.wait_for_marker("1"));
  EXPECT_EQ(box.commands(),
            std::vector<std::string>{"shell\t/usr/sbin/traffic-meter-svc restart_counter > /dev/console"});
  std::string console = box.console();
  // start action must be logged before end action.
  EXPECT_LT(console.find("start action"), console.find("end action"));

  // The waiting page's poll sees "1" once; the marker is gone after it.
  Response poll = box.request({.script = "/www/finish.txt",
                               .query = std::string("mark=") + kToken,
                               .env = {{"REMOTE_ADDR", kClientA.address},
                                       {"HTTP_AUTHORIZATION", kAdmin},
                                       {"HTTP_USER_AGENT", kUserAgent}}});
  EXPECT_EQ(poll.body, "1");
  EXPECT_FALSE(box.exists(kMarker));

  // The same token again is refused and runs nothing.
  Response replay = box.post("submit_flag=traffic_reset");
  // The spent token no longer matches, so the replay gets 400 and starts no runner.
  EXPECT_EQ(replay.status, 400);
  EXPECT_FALSE(box.exists(kMarker));
}

TEST(Forms, RefusedPostsChangeNothing) {
  struct Case {
    const char* name;
    std::string body;
    std::string page = "/RST_status.htm";
    std::optional<std::string> authorization = kAdmin;
  };
  // Every case must get 400 and leave everything as issued: the setting holding the token's digits
  // keeps them, the language stays, and there is no marker and no command. The last case sends an
  // encoded newline inside a value.
  const Case cases[] = {
      // A cross-site post naming a setting as its form.
      {"unknown form", "submit_flag=ookla_uplimit&x=1"},
      {"no form name", "x=1&submit_flag"},
      {"guest", "submit_flag=traffic_reset", "/RST_status.htm", kGuest},
      {"page name", "submit_flag=traffic_reset", "/RST_status.htm\"><x"},
      {"control byte", "submit_flag=select_language&hidden_lang_avi=English%0A"},
  };
  for (const Case& c : cases) {
    FormBox box;
    box.set("guest_enable", "1");
    box.issue("ookla_uplimit");  // a setting that happens to hold the token's digits
    box.issue("traffic_reset");
    box.issue("select_language");
    const std::string language = box.setting("Language_Selection");
    Response r = box.post(c.body, c.page, c.authorization);
    EXPECT_EQ(r.status, 400) << c.name << "\n" << r.raw;
    EXPECT_EQ(box.setting("ookla_uplimit"), kToken) << c.name;
    EXPECT_EQ(box.setting("Language_Selection"), language) << c.name;
    EXPECT_FALSE(box.exists(kMarker)) << c.name;
    EXPECT_TRUE(box.commands().empty()) << c.name;
  }
}

TEST(Forms, UnknownFormIsRefusedSilently) {
  FormBox box;
  // An unknown form name is refused without logging anything that contains submit_flag. A body
  // with no submit_flag at all logs the not-found message.
  Response r = box.post("submit_flag=no_such_form");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(box.console().find("submit_flag"), std::string::npos) << box.console();
  Response missing = box.post("x=1");
  EXPECT_EQ(missing.status, 400);
  EXPECT_NE(box.console().find("Error: cgi_setobject, not found submit_flag."), std::string::npos);
}

TEST(Forms, FactoryResetNeverMarksTheSubmissionFinished) {
  FormBox box;
  box.issue("factory");
  box.set("lastRebootReason", "1");
  Response r = box.post("submit_flag=factory");
  ASSERT_EQ(r.status, 200) << r.raw;
  ASSERT_TRUE(box.wait_until([&] {
    auto j = box.journal();
    return std::any_of(j.begin(), j.end(), [](const std::string& l) { return l.find("/sbin/reboot") != std::string::npos; });
  }));
  // The runner's commands end in the reboot. The marker is left at 0 and no end action is logged.
  EXPECT_EQ(box.commands(), (std::vector<std::string>{
                                "shell\techo 4 > /etc/reboot_reason",
                                "shell\t/kavellos/config-change.sh > /dev/console",
                                "shell\t/bin/rm -f /usr/lib/sbsaved/sb.redis  >/dev/console",
                                "shell\t/sbin/reboot >/dev/console",
                            }));
  EXPECT_EQ(box.read(kMarker).value_or(""), "0");
  EXPECT_EQ(box.console().find("end action"), std::string::npos);
}

TEST(Forms, RebootStoresItsReasonAndTrustsNoWritableCopy) {
  FormBox box;
  box.issue("reboot");
  // A copy of the reboot program that anyone may rewrite is never run.
  box.write("/tmp/reboot", "#!/bin/sh\n");
  // perms::all makes the planted copy writable by anyone. The expected journal shows /sbin/reboot
  // run, never this copy.
  std::filesystem::permissions(box.host("/tmp/reboot"), std::filesystem::perms::all);
  Response r = box.post("submit_flag=reboot");
  ASSERT_EQ(r.status, 200) << r.raw;
  ASSERT_TRUE(box.wait_until([&] {
    auto j = box.journal();
    return std::any_of(j.begin(), j.end(), [](const std::string& l) { return l.find("/sbin/reboot") != std::string::npos; });
  }));
  EXPECT_EQ(box.commands(), (std::vector<std::string>{"shell\t/bin/echo GUI Reboot > /dev/console",
                                                      "shell\t/sbin/reboot >/dev/console"}));
  // The reboot form stores reason 5 in the settings; the marker stays at 0 as in the factory
  // reset.
  EXPECT_EQ(box.setting("lastRebootReason"), "5");
  EXPECT_EQ(box.read(kMarker).value_or(""), "0");
}

TEST(Forms, WaitZeroRendersThePageAndGuestsReachTheirForms) {
  struct Case {
    const char* name;
    std::string body;
    std::string page;
    std::optional<std::string> authorization;
    std::string expected_body;
  };
  // A page with its own query is answered with a script redirect to that page, its slash escaped
  // as \/, instead of the rendered page.
  const Case cases[] = {
      {"template page", "submit_flag=logs_refresh", "/RST_status.htm", kAdmin, "STATUS PAGE"},
      {"guest form", "submit_flag=logs_refresh", "/RST_status.htm", kGuest, "STATUS PAGE"},
      {"page with a query", "submit_flag=logs_refresh", "/RST_status.htm?x=1", kAdmin,
       "<html><head><script>\nthis.location.href=\"\\/RST_status.htm?x=1\";\n</script></head><body></body></html>\n"},
      {"wizard page", "submit_flag=logs_refresh", "/BRS_step.htm", kAdmin, "WIZARD STEP"},
  };
  for (const Case& c : cases) {
    FormBox box;
    box.set("guest_enable", "1");
    box.write("/www/BRS_step.htm", "WIZARD STEP");
    box.issue("logs_refresh");
    Response r = box.post(c.body, c.page, c.authorization);
    EXPECT_EQ(r.status, 200) << c.name << "\n" << r.raw;
    EXPECT_EQ(r.body, c.expected_body) << c.name;
    // Id 0 runs nothing, but the runner still commits and marks the end.
    EXPECT_TRUE(box.wait_for_marker("1")) << c.name;
    EXPECT_TRUE(box.commands().empty()) << c.name;
  }
}

}  // namespace
}  // namespace orvik::test
