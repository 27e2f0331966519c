// The administrator and guest password forms through the real binary: the
// wrapped secrets, the current password asked for every change, the logout
// after a new password, and a guest who may post neither form.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "auth/tokens.h"
#include "request/login_test_support.h"

namespace orvik::test {
namespace {

// post() stores this value under "passwd", "guestpasswd" and "timestamp" and also sends it as the
// query's timestamp, so every form post carries a token equal to the stored ones.
constexpr const char* kToken = "12345678";

// As the password page sends a secret: Base64 of '*', the text and '*'.
std::string wrapped(std::string_view text) { return auth::base64_text("*" + std::string(text) + "*"); }

// URL-encodes the few Base64 characters a form body must not carry raw.
std::string form_encoded(std::string_view text) {
  // Only '+', '/' and '=' are replaced, the three Base64 characters that are not letters or
  // digits; for example "a+b=" becomes "a%2Bb%3D" and every other character passes through
  // unchanged.
  std::string out;
  for (char c : text) {
    if (c == '+') out += "%2B";
    else if (c == '/') out += "%2F";
    else if (c == '=') out += "%3D";
    else out += c;
  }
  return out;
}

// A LoginBox already signed in as client A at uptime 1000, with the answers "Rex" and "Lisbon" and
// question 1 set to 3; the tests compare these starting values afterwards to tell whether a post
// changed them.
class PasswordBox : public LoginBox {
 public:
  PasswordBox() {
    signed_in(kClientA, 1000);
    set("PWD_answer1", "Rex");
    set("PWD_answer2", "Lisbon");
    set("PWD_question1", "3");
  }

  // The token settings are written again before each post and the journal length is recorded
  // before the request, so journal_since_post() sees only what this one request added; without an
  // authorization argument the post is made as kAdmin.
  Response post(std::string_view body, const std::string& authorization = kAdmin) {
    set("passwd", kToken);
    set("guestpasswd", kToken);
    set("timestamp", kToken);
    journal_mark_ = journal().size();
    return request({.method = "POST",
                    .script = "/www/apply.cgi",
                    .query = std::string("/PWD_passwd.htm%20timestamp=") + kToken,
                    .body = std::string(body),
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // Copies the journal from the mark recorded by the last post(); std::min clamps the mark, so a
  // journal shorter than the mark yields an empty list instead of an iterator past the end.
  std::vector<std::string> journal_since_post() const {
    std::vector<std::string> all = journal();
    return {all.begin() + static_cast<long>(std::min(journal_mark_, all.size())), all.end()};
  }

 private:
  // Stays 0 until the first post(), so before any post journal_since_post() returns the whole
  // journal.
  std::size_t journal_mark_ = 0;
};

// A "passwd" post with the secrets as given (already wrapped and encoded);
// nullopt leaves a field out.
std::string passwd_fields(std::optional<std::string> old_password, std::string new_password,
                          std::string answer1, std::string answer2) {
  // The fixed fields pick the administrator form, enable recovery and choose questions 2 and 7,
  // which the tests later find stored as PWD_question1 and PWD_question2.
  std::string body = "submit_flag=passwd&hidden_enable_recovery=1&question1=2&question2=7";
  // With nullopt the sysOldPasswd field is left out entirely, which differs from an empty current
  // password: that one is still sent, as the wrapping of empty text.
  if (old_password) body += "&sysOldPasswd=" + form_encoded(*old_password);
  body += "&sysNewPasswd=" + form_encoded(new_password);
  body += "&answer1=" + form_encoded(answer1) + "&answer2=" + form_encoded(answer2);
  return body;
}

// The answers are always "Fido" and "Oslo", unlike the box's "Rex" and "Lisbon", so the stored
// answers show whether the post's answers were taken.
std::string passwd_body(std::optional<std::string_view> old_password, std::string_view new_password) {
  return passwd_fields(old_password ? std::optional(wrapped(*old_password)) : std::nullopt,
                       wrapped(new_password), wrapped("Fido"), wrapped("Oslo"));
}

// The tests take this exact tab-separated journal line as the sign that a new password was
// applied.
bool user_sync_started(const std::vector<std::string>& journal) {
  for (const std::string& line : journal)
    if (line == "detached\tsh /usr/sbin/user-sync > /dev/console") return true;
  return false;
}

TEST(PasswordForm, NewPasswordIsStoredWithTheAnswersAndEndsTheSession) {
  PasswordBox box;
  Response r = box.post(passwd_body("password", "n3w pass~"));
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("http_passwd"), "n3w pass~");
  EXPECT_EQ(box.setting("PWD_answer1"), "Fido");
  EXPECT_EQ(box.setting("PWD_answer2"), "Oslo");
  EXPECT_EQ(box.setting("enable_password_recovery"), "1");
  EXPECT_EQ(box.setting("PWD_question1"), "2");
  EXPECT_EQ(box.setting("PWD_question2"), "7");
  // The null-password flag, the no-auth flag and the logged-in address are all cleared, so the
  // session has ended.
  EXPECT_EQ(box.code("/tmp/AUTH_nullpass"), 0);
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");
  EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 0);
  EXPECT_TRUE(user_sync_started(box.journal_since_post()));
  // No secret reaches the console.
  for (const char* secret : {"n3w pass", "password", "Fido", "Oslo"})
    EXPECT_EQ(box.console().find(secret), std::string::npos) << secret;

  // The next request asks for the login; the new password then works.
  EXPECT_EQ(box.get(kClientA, kAdmin).status, 401);
  // After the 401 the new password, including its blank and tilde, is accepted in Basic
  // credentials.
  EXPECT_EQ(box.get(kClientA, basic("admin:n3w pass~")).body, "PAGE");
}

TEST(PasswordForm, WrongOrMissingCurrentPasswordChangesOnlyTheRecoverySettings) {
  struct Case {
    const char* what;
    std::string body;
    bool wrong_password_page;
  };
  // In every case the password stays "password" and the first answer stays "Rex", but question 1
  // becomes the posted 2; wrong_password_page tells whether the answer names check_passwd.htm.
  const Case cases[] = {
      {"wrong current password", passwd_body("passw0rd", "other"), true},
      {"current password left empty", passwd_body("", "other"), true},
      // Only the answers, without the password: refused like a wrong one.
      {"old and new empty", passwd_body("", ""), true},
      {"a secret missing", passwd_body(std::nullopt, "other"), false},
      // The first answer decodes to one character: no room for its wrapping.
      {"wrapping cut off", passwd_fields(wrapped("password"), wrapped("other"), auth::base64_text("*"), wrapped("Oslo")),
       false},
      {"password longer than the form allows", passwd_body("password", std::string(34, 'a')), false},
      {"control character in the new password", passwd_body("password", "a\tb"), false},
  };
  // Each case gets a fresh box, so no case sees changes left by another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PasswordBox box;
    Response r = box.post(c.body);
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(r.body.find("check_passwd.htm") != std::string::npos, c.wrong_password_page) << r.body;
    EXPECT_EQ(box.setting("http_passwd"), "password");
    EXPECT_EQ(box.setting("PWD_answer1"), "Rex");
    EXPECT_EQ(box.setting("PWD_question1"), "2");  // recovery settings are stored in every case
    // The logged-in address is unchanged: a refused change keeps the session.
    EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
    EXPECT_FALSE(user_sync_started(box.journal_since_post()));
  }
}

// The correct current password with an empty new one stores the answers, keeps the old password
// and ends no session.
TEST(PasswordForm, EmptyNewPasswordChangesOnlyTheAnswers) {
  PasswordBox box;
  Response r = box.post(passwd_body("password", ""));
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("http_passwd"), "password");
  EXPECT_EQ(box.setting("PWD_answer1"), "Fido");
  EXPECT_EQ(box.setting("PWD_answer2"), "Oslo");
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");  // still logged in
  EXPECT_FALSE(user_sync_started(box.journal_since_post()));
}

// Unlike the "old and new empty" case above, here the stored password is empty and no login is
// needed, so the same empty pair is accepted: no check_passwd.htm page, the answers are stored and
// the password stays empty.
TEST(PasswordForm, WithAnEmptyPasswordOldAndNewEmptyChangeTheAnswers) {
  PasswordBox box;
  box.set("http_passwd", "");
  box.write_code("/tmp/AUTH_no_need_auth", 1);
  Response r = box.post(passwd_body("", ""), basic("admin:"));
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body.find("check_passwd.htm"), std::string::npos);
  EXPECT_EQ(box.setting("PWD_answer1"), "Fido");
  EXPECT_EQ(box.setting("http_passwd"), "");
}

TEST(GuestPasswordForm, StoresAndCommitsTheGuestAccount) {
  PasswordBox box;
  // "%26" in the passphrase is decoded, so "g%26uest2" is stored as "g&uest2".
  Response r = box.post("submit_flag=guestpasswd&wl_passphrase=g%26uest2&wl_guestenable=1");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("http_guestpwd"), "g&uest2");
  EXPECT_EQ(box.setting("guest_enable"), "1");
  // value_or("") turns a missing flash file into empty text, so the finds below fail instead of
  // throwing.
  std::string flash = box.read("/flash/config").value_or("");
  EXPECT_NE(flash.find("http_guestpwd=g&uest2\n"), std::string::npos);
  EXPECT_NE(flash.find("guest_enable=1\n"), std::string::npos);
  // Without a password field the guest password stays.
  box.post("submit_flag=guestpasswd&wl_guestenable=0");
  EXPECT_EQ(box.setting("http_guestpwd"), "g&uest2");
  EXPECT_EQ(box.setting("guest_enable"), "0");
}

// A guest signed in as client B posts each form; both are refused with 400, and not even question
// 1, which a refused administrator post still changes, moves from 3.
TEST(PasswordForms, AreNeverAcceptedFromAGuest) {
  const std::string kGuest = basic("guest:guest");
  const std::string bodies[] = {
      passwd_body("password", "taken"),
      "submit_flag=guestpasswd&wl_passphrase=mine&wl_guestenable=0",
  };
  for (const std::string& body : bodies) {
    PasswordBox box;
    box.set("guest_enable", "1");
    // The guest first has to reach a page, so the 400 below comes from the form and not from a
    // failed login.
    ASSERT_EQ(box.get(kClientB, kGuest).body, "PAGE");
    // The request is built here because post() always sends client A's address.
    Response r = box.request({.method = "POST",
                              .script = "/www/apply.cgi",
                              .query = std::string("/PWD_passwd.htm%20timestamp=") + kToken,
                              .body = body,
                              .env = {{"REMOTE_ADDR", kClientB.address},
                                      {"HTTP_AUTHORIZATION", kGuest},
                                      {"HTTP_USER_AGENT", kUserAgent}}});
    EXPECT_EQ(r.status, 400) << body;
    EXPECT_EQ(box.setting("http_passwd"), "password");
    EXPECT_EQ(box.setting("http_guestpwd"), "guest");
    EXPECT_EQ(box.setting("PWD_question1"), "3");
    EXPECT_EQ(box.setting("guest_enable"), "1");
  }
}

}  // namespace
}  // namespace orvik::test
