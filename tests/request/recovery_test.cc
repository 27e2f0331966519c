// Password recovery through the real binary: the start page, the serial
// number and the answers posted to recover.cgi without a login, the result
// page with the encoded credentials, the binding of a recovery to the client
// that started it, and the attempt limit.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "auth/tokens.h"
#include "request/login_test_support.h"

namespace orvik::test {
namespace {

// The device image's serial number.
constexpr const char* kSerial = "7RV2311A00042";
constexpr const char* kRightAnswers = "submit_flag=security_question&answer1=rEX&answer2=LISBON+";
constexpr const char* kBackToStart = "this.location.href=\"unauth.cgi\";";
// A client on the LAN that the ARP table does not list: its MAC is unknown.
constexpr Client kClientNoMac{"192.168.1.50", ""};

// The page script's reverse of the encoding (www/password_recover.js).
std::string decode_recovered(const std::string& encoded, const std::string& key) {
  std::string text;
  unsigned bits = 0;
  int nbits = 0;
  for (char ch : encoded) {
    std::size_t v = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(ch);
    if (v == std::string_view::npos) continue;
    bits = (bits << 6) | static_cast<unsigned>(v);
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      text += static_cast<char>((bits >> nbits) & 0xffu);
    }
  }
  for (std::size_t i = 0; i < text.size() && i < key.size(); ++i) {
    int c = ((static_cast<unsigned char>(text[i]) - 33 - key[i]) % 94 + 94) % 94;
    while (c < 32) c += 94;
    text[i] = static_cast<char>(c);
  }
  return text;
}

std::string script_value(const std::string& page, const std::string& name) {
  std::smatch m;
  std::regex re("var " + name + "=\"([^\"]*)\";");
  return std::regex_search(page, m, re) ? m[1].str() : "<missing " + name + ">";
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

class RecoveryBox : public LoginBox {
 public:
  RecoveryBox() {
    write_code("/tmp/AUTH_no_need_auth", 1);
    set("enable_password_recovery", "1");
    set("PWD_question1", "3");
    set("PWD_question2", "5");
    set("PWD_answer1", "Rex");
    set("PWD_answer2", "Lisbon ");  // an answer with a trailing blank
    set_uptime(1000);
  }

  Response recover(const Client& client, std::string body, const char* page = "/unauth.cgi") {
    return request({.method = "POST",
                    .script = "/www/recover.cgi",
                    .query = page,
                    .body = std::move(body),
                    .env = {{"REMOTE_ADDR", client.address}, {"HTTP_USER_AGENT", kUserAgent}}});
  }
  Response serial(const Client& client, std::string_view typed) {
    return recover(client, "submit_flag=match_sn&serial_num=" + std::string(typed));
  }
  Response answers(const Client& client, std::string body = kRightAnswers) {
    return recover(client, std::move(body), "/securityquestions.cgi");
  }
  Response page(const Client& client, const char* script) { return get(client, std::nullopt, script); }
};

TEST(Recovery, WholeRecoveryShowsTheCredentialsOnceToItsClient) {
  RecoveryBox box;
  Response r = box.page(kClientA, "/www/unauth.cgi");
  ASSERT_EQ(r.status, 200);
  EXPECT_TRUE(has(r.body, "var enable_recovery=\"1\";"));
  EXPECT_TRUE(has(r.body, "<form method=\"post\" action=\"/recover.cgi?/unauth.cgi\">"));
  EXPECT_TRUE(has(r.body, "name=\"submit_flag\" value=\"match_sn\""));

  // The serial number in lower case: the question page, with the question
  // texts and never the answers.
  r = box.serial(kClientA, "7rv2311a00042");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_TRUE(has(r.body, "action=\"/recover.cgi?/securityquestions.cgi\"")) << r.body;
  EXPECT_TRUE(has(r.body, "var question1 = \"3\";"));
  EXPECT_FALSE(has(r.body, "Rex") || has(r.body, "Lisbon"));
  EXPECT_EQ(box.setting("serial_num_match"), "1");
  EXPECT_EQ(box.file("/tmp/matched_sn"), "1\n02:11:22:33:44:55\n");

  // The answers in another case, the second with its trailing blank.
  r = box.answers(kClientA);
  ASSERT_EQ(r.status, 200);
  const std::string key = script_value(r.body, "numbers");
  EXPECT_TRUE(key.size() >= 8 && key.size() <= 16 && key.find_first_not_of("0123456789") == std::string::npos)
      << key;
  EXPECT_EQ(decode_recovered(script_value(r.body, "str1"), key), "admin");
  EXPECT_EQ(decode_recovered(script_value(r.body, "str2"), key), "password");
  EXPECT_TRUE(has(r.body, "<script type=\"text/javascript\" src=\"/password_recover.js\"></script>"));
  EXPECT_FALSE(has(r.body, "password\";"));  // the password is never in the clear
  EXPECT_FALSE(box.setting("password_recovered_timestamp").empty());

  // Over: the flags reset, the key and the binding gone; the page again
  // carries nothing and sends the browser back to the start.
  EXPECT_EQ(box.setting("serial_num_match"), "0");
  EXPECT_EQ(box.setting("security_answer_match"), "0");
  EXPECT_EQ(box.setting("random_number"), "");
  EXPECT_FALSE(box.exists("/tmp/matched_sn"));
  r = box.page(kClientA, "/www/passwordrecovered.cgi");
  EXPECT_EQ(script_value(r.body, "str2"), "");
  EXPECT_EQ(script_value(r.body, "numbers"), "");
  EXPECT_EQ(script_value(r.body, "serial_num_match"), "0");
}

TEST(Recovery, AnotherClientCanNeitherFinishNorSeeARecovery) {
  RecoveryBox box;
  ASSERT_TRUE(has(box.serial(kClientA, kSerial).body, "security_question"));

  // B's right answers lead B back to the start, and change nothing.
  Response r = box.answers(kClientB);
  EXPECT_TRUE(has(r.body, kBackToStart)) << r.body;
  EXPECT_EQ(box.setting("security_answer_match"), "");

  // Both steps done as far as the settings go: B still sees nothing, and
  // its look leaves A's recovery alone.
  box.set("security_answer_match", "1");
  for (const Client& other : {kClientB, kClientNoMac}) {
    r = box.page(other, "/www/passwordrecovered.cgi");
    EXPECT_EQ(script_value(r.body, "str2"), "") << other.address;
    EXPECT_EQ(script_value(r.body, "serial_num_match"), "0") << other.address;
  }
  EXPECT_EQ(box.setting("serial_num_match"), "1");
  EXPECT_EQ(box.file("/tmp/matched_sn"), "1\n02:11:22:33:44:55\n");

  // A under another address is the same machine: its recovery goes on.
  box.set("security_answer_match", "");
  r = box.answers(kClientA2);
  EXPECT_EQ(decode_recovered(script_value(r.body, "str2"), script_value(r.body, "numbers")), "password");
}

TEST(Recovery, ClientWithoutAKnownMacIsBoundByItsAddress) {
  RecoveryBox box;
  ASSERT_TRUE(has(box.serial(kClientNoMac, kSerial).body, "security_question"));
  EXPECT_EQ(box.file("/tmp/matched_sn"), "1\n192.168.1.50\n");
  EXPECT_TRUE(has(box.answers(kClientA).body, kBackToStart));
  Response r = box.answers(kClientNoMac);
  EXPECT_EQ(decode_recovered(script_value(r.body, "str1"), script_value(r.body, "numbers")), "admin");
}

TEST(Recovery, FiveWrongAttemptsRefuseTheClientForFiveMinutes) {
  RecoveryBox box;
  const Response wrong = box.serial(kClientA, "WRONG1");
  EXPECT_TRUE(has(wrong.body, kBackToStart));
  // Wrong serial numbers and wrong answers count together.
  box.serial(kClientA, "WRONG2");
  box.serial(kClientA, "WRONG3");
  ASSERT_TRUE(has(box.serial(kClientA, kSerial).body, "security_question"));  // right: not counted
  box.set_uptime(1200);
  box.answers(kClientA, "submit_flag=security_question&answer1=no&answer2=no");
  box.answers(kClientA, "submit_flag=security_question&answer1=Rex&answer2=no");

  // Refused: the right answers and the right serial number get the pages a
  // wrong attempt gets.
  Response r = box.answers(kClientA);
  EXPECT_TRUE(has(r.body, "action=\"/recover.cgi?/securityquestions.cgi\""));
  EXPECT_EQ(box.setting("security_answer_match"), "");
  r = box.serial(kClientA, kSerial);
  EXPECT_EQ(r.body, wrong.body);
  EXPECT_EQ(box.setting("enter_sn_again"), "1");

  // Other clients are not held up.
  EXPECT_TRUE(has(box.serial(kClientB, kSerial).body, "security_question"));

  // Five minutes after the fifth failure A may try again.
  box.set_uptime(1200 + 299);
  EXPECT_EQ(box.serial(kClientA, kSerial).body, wrong.body);
  box.set_uptime(1200 + 300);
  ASSERT_TRUE(has(box.serial(kClientA, kSerial).body, "security_question"));
  r = box.answers(kClientA);
  EXPECT_EQ(decode_recovered(script_value(r.body, "str2"), script_value(r.body, "numbers")), "password");
}

TEST(Recovery, FailuresSpreadOverMoreThanFiveMinutesDoNotRefuse) {
  RecoveryBox box;
  for (long t : {1000L, 1100L, 1200L, 1300L, 1301L}) {
    box.set_uptime(t);
    box.serial(kClientA, "WRONG");
  }
  // The first of these five lies 301 seconds before the last.
  EXPECT_TRUE(has(box.serial(kClientA, kSerial).body, "security_question"));
}

TEST(Recovery, WrongAnswersAreNotKeptAndTheQuestionPageStartsEmpty) {
  RecoveryBox box;
  box.serial(kClientA, kSerial);
  Response r = box.answers(kClientA, "submit_flag=security_question&answer1=Fido&answer2=Oslo");
  // The question page again, with the alert, the fields empty.
  EXPECT_TRUE(has(r.body, "var answer_again = \"1\";")) << r.body;
  EXPECT_TRUE(has(r.body, "The answers do not match. Try again."));
  EXPECT_FALSE(has(r.body, "Fido") || has(r.body, "Oslo"));
  EXPECT_EQ(box.setting("last_error_ans1"), "");
  EXPECT_EQ(box.setting("last_error_ans2"), "");
  // The alert is shown once.
  EXPECT_EQ(box.setting("enter_answer_again"), "0");
  EXPECT_EQ(box.file("/tmp/matched_sn"), "1\n02:11:22:33:44:55\n");  // may try again
}

TEST(Recovery, WithoutRecoverySetUpEveryFormLeadsBackToTheStart) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"disabled", "enable_password_recovery", "0"},
      {"second question out of range", "PWD_question2", "9"},
      {"first question not a number", "PWD_question1", "x"},
      {"no second answer", "PWD_answer2", ""},
  };
  for (const Case& c : cases) {
    RecoveryBox box;
    box.set(c.key, c.value);
    EXPECT_TRUE(has(box.serial(kClientA, kSerial).body, kBackToStart)) << c.what;
    EXPECT_EQ(box.setting("serial_num_match"), "") << c.what;
    box.write("/tmp/matched_sn", "1\n02:11:22:33:44:55\n");
    EXPECT_TRUE(has(box.answers(kClientA).body, kBackToStart)) << c.what;
    EXPECT_EQ(box.setting("security_answer_match"), "") << c.what;
  }
}

TEST(Recovery, StartPageShowsARejectedSerialNumberOnce) {
  RecoveryBox box;
  box.serial(kClientA, "ab%3Cx%3E");
  EXPECT_EQ(box.setting("enter_sn_again"), "1");
  Response r = box.page(kClientA, "/www/unauth.cgi");
  EXPECT_TRUE(has(r.body, "var enter_sn_again=\"1\";"));
  EXPECT_TRUE(has(r.body, "value=\"ab&lt;x&gt;\"")) << r.body;
  EXPECT_EQ(box.setting("enter_sn_again"), "0");
  EXPECT_EQ(box.setting("last_error_sn"), "");
  // The next view, whoever's, neither alerts nor shows it.
  r = box.page(kClientB, "/www/unauth.cgi");
  EXPECT_TRUE(has(r.body, "var enter_sn_again=\"0\";"));
  EXPECT_TRUE(has(r.body, "value=\"\""));
}

TEST(Recovery, StartPageEndsTheCallersSessionUnlessAnotherClientHoldsOne) {
  {
    RecoveryBox box;
    box.signed_in(kClientA, 1000);
    ASSERT_TRUE(box.exists("/tmp/" + kDeviceA));
    box.page(kClientA, "/www/unauth.cgi");
    EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
    EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 0);
    EXPECT_FALSE(box.exists("/tmp/" + kDeviceA));  // the browser is forgotten
    EXPECT_EQ(box.file("/tmp/access_device_list"), "");
  }
  {
    RecoveryBox box;
    box.signed_in(kClientA, 1000);
    box.page(kClientB, "/www/unauth.cgi");
    EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
    EXPECT_EQ(box.get(kClientA, kAdmin).body, "PAGE");
  }
}

TEST(Recovery, ChallengeForgetsTheMatchedSerialNumber) {
  RecoveryBox box;
  box.serial(kClientA, kSerial);
  ASSERT_TRUE(box.exists("/tmp/matched_sn"));
  EXPECT_EQ(box.get(kClientA, std::nullopt).status, 401);
  EXPECT_FALSE(box.exists("/tmp/matched_sn"));
  EXPECT_TRUE(has(box.answers(kClientA).body, kBackToStart));
}

TEST(Recovery, FormsWithoutAKnownFlagAreRefused) {
  RecoveryBox box;
  EXPECT_EQ(box.recover(kClientA, "serial_num=7RV2311A00042").status, 400);
  EXPECT_EQ(box.recover(kClientA, "submit_flag=passwd&sysOldPasswd=x").status, 400);
  EXPECT_EQ(box.setting("serial_num_match"), "");
}

}  // namespace
}  // namespace orvik::test
