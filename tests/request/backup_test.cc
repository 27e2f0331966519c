// Configuration backup and restore through the real binary: the download
// with its headers and its reusable token, the round trip that brings every
// key back, the files the store refuses (nothing changes), the disk health
// report, and the requests that are refused outright (tokens, guests).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

// One value serves as every token: post stores it under the form's key and under timestamp, and
// sends it in the query, so a request passes the token check only when its script's key still
// holds this value.
constexpr const char* kToken = "24681357";
// multipart() and the CONTENT_TYPE header set by post both use this boundary, so the body parts
// are only found while the two agree.
constexpr const char* kBoundary = "----WebKitFormBoundaryR3st0re";
// Device path of the settings store's working copy; tests compare its bytes before and after a
// request to prove whether a restore replaced it.
constexpr const char* kWorkingCopy = "/tmp/config/working";
// Guest credentials; they are accepted as a login only because the fixture sets guest_enable to 1.
const std::string kGuest = basic("guest:guest");

// The exact header run expected ahead of a download, matched as one string followed by CRLF, so
// the order and spacing of these headers are checked too.
constexpr std::string_view kBackupHeaders =
    "Cache-Control: must-revalidate\r\nPragma: public\r\nExpires: 0\r\nContent-Type: "
    "application/download\r\nContent-Disposition: attachment ; filename=TARVONE_ZT640.cfg";

// Builds a one-part form upload under the field name mtenRestoreCfg; with closed false the closing
// boundary is left off, which stands for an upload cut off in transit.
std::string multipart(const std::string& file, bool closed = true) {
  std::string body = std::string("--") + kBoundary +
                     "\r\nContent-Disposition: form-data; name=\"mtenRestoreCfg\"; "
                     "filename=\"TARVONE_ZT640.cfg\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     file;
  if (closed) body += std::string("\r\n--") + kBoundary + "--\r\n";
  return body;
}

// A LoginBox prepared for backup requests: guest login enabled, the forced first prompt skipped, a
// known reboot reason, and a journal mark so ran() only sees commands from the latest post.
class BackupBox : public LoginBox {
 public:
  BackupBox() {
    // Writes the code 1 into the marker that lets the administrator's credentials be honoured
    // without the first forced prompt.
    write_code("/tmp/AUTH_no_need_auth", 1);
    set("guest_enable", "1");
    // The reason a restore leaves behind, so that a restored store can be
    // compared byte for byte with the one that was saved.
    set("lastRebootReason", "7");
    // Record only: the restore child is not waited for, and a simulator
    // still running its last command would outlive the test's root.
    std::filesystem::permissions(host("/sim/device"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
  }

  // With a form key, kToken is stored under it and under timestamp before the run; a null key
  // leaves whatever tokens are already stored, which lets a test reuse a token or send none. A
  // nullopt authorization removes the header, and a nullopt content length lets the harness use
  // the body size.
  Response post(const char* script, const char* form_key, std::string body,
                std::optional<std::string> authorization = kAdmin,
                std::optional<std::string> content_length = std::nullopt) {
    if (form_key) {
      set(form_key, kToken);
      set("timestamp", kToken);
    }
    // Taken before the request, so ran() scans only journal lines added by this request and any
    // restore child it started.
    mark_ = journal().size();
    // The query begins with '/' and carries a non-empty timestamp; the dispatcher tests show that
    // a POST query without the leading '/', or with an empty timestamp, is refused with 400 before
    // the form is looked at.
    return request({.method = "POST",
                    .script = script,
                    .query = std::string("/BAK_backup.htm%20timestamp=") + kToken,
                    .body = std::move(body),
                    .content_length = std::move(content_length),
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", kUserAgent},
                            {"CONTENT_TYPE", std::string("multipart/form-data; boundary=") + kBoundary}}});
  }

  // The script can be varied so that the same download is checked through brs_backup.cgi as well.
  Response backup(const char* script = "/www/backup.cgi") {
    return post(script, "backup_save", "submit_flag=backup");
  }
  Response restore(const std::string& file, bool closed = true) {
    return post("/www/restore.cgi", "backup_restore", multipart(file, closed));
  }

  // The restore child is not waited for by the program.
  int wait_for_restore() {
    // Polls up to 2000 times at 5 ms, about 10 s. Status 2 ends the wait at once; status 3 is
    // accepted only after config-change.sh shows up in the journal since the mark, so a success
    // waits for the child's last step.
    for (int i = 0; i < 2000; ++i) {
      const int status = code("/tmp/restore_status");
      if (status == 2) return status;
      if (status == 3 && ran("config-change.sh")) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // On timeout the last status is returned as is, so the failing assertion shows where the
    // restore stopped.
    return code("/tmp/restore_status");
  }

  bool ran(std::string_view part) const {
    std::vector<std::string> all = journal();
    // std::min keeps the scan empty when the journal holds fewer lines than the mark.
    for (std::size_t i = std::min(mark_, all.size()); i < all.size(); ++i)
      if (all[i].find(part) != std::string::npos) return true;
    return false;
  }

  // Files the backup, report or restore left in /tmp.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(host("/tmp"))) {
      const std::string name = entry.path().filename();
      // Only these two prefixes are counted; the tests expect none, so each temporary copy must be
      // deleted once it has been sent.
      if (name.starts_with("configs-") || name.starts_with("smart-report-")) found.push_back(name);
    }
    return found;
  }

 private:
  // Index of the first journal line written after the latest post; zero until a post is made.
  std::size_t mark_ = 0;
};

TEST(Backup, DownloadsTheStoreTwiceWithOnePageAndLeavesNoFile) {
  BackupBox box;
  box.set("wl_ssid", "Home net");
  // Both download scripts are expected to behave the same, so the one box is reused for each.
  for (const char* script : {"/www/backup.cgi", "/www/brs_backup.cgi"}) {
    SCOPED_TRACE(script);
    Response first = box.backup(script);
    ASSERT_EQ(first.status, 200) << first.raw;
    // The download must not carry the HTML content type.
    EXPECT_EQ(first.headers.find("Content-Type: text/html"), std::string::npos);
    EXPECT_NE(first.raw.find(std::string(kBackupHeaders) + "\r\n"), std::string::npos) << first.raw;
    EXPECT_TRUE(first.body.starts_with("ORVIK-CONFIG ")) << first.body;
    // The value with its space is expected in the download exactly as stored, on a line of its
    // own.
    EXPECT_NE(first.body.find("\nwl_ssid=Home net\n"), std::string::npos);
    // The same page's token serves the second download; no new one is issued.
    Response again = box.post(script, nullptr, "submit_flag=backup");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    // The download leaves the token in place, unlike a restore (see below).
    EXPECT_EQ(box.setting("backup_save"), kToken);
    EXPECT_TRUE(box.leftovers().empty());
  }
}

TEST(Backup, RoundTripBringsEveryKeyBackAndClearsAStaleNullPasswordFlag) {
  BackupBox box;
  // An embedded newline and a backslash must survive the round trip, so the saved format has to
  // keep them apart from its own line breaks.
  box.set("wl_ssid", "line one\nline two \\ end");
  box.set("wan_proto", "pppoe");
  Response saved = box.backup();
  ASSERT_EQ(saved.status, 200);
  // Snapshot taken right after the download; the restore must reproduce these exact bytes.
  const std::string store_at_backup = box.file(kWorkingCopy);

  box.set("wl_ssid", "changed");
  box.set("brand_new_key", "1");
  box.set("wan_proto", "dhcp");
  // A stale flag set after the backup; the restore is expected to reset it to 0.
  box.write_code("/tmp/AUTH_nullpass", 1);

  Response answer = box.restore(saved.body);
  EXPECT_EQ(answer.status, 200);
  EXPECT_NE(answer.body.find("url=/BAK_backup.htm"), std::string::npos) << answer.body;
  // Status 3 is the successful end, reached only once config-change.sh has run.
  ASSERT_EQ(box.wait_for_restore(), 3);
  // The form token of the restore was used up before the file replaced the
  // store, so the store is the saved one byte for byte.
  EXPECT_EQ(box.file(kWorkingCopy), store_at_backup);
  // A key created after the backup is gone, so the restore replaces the store rather than merging
  // into it.
  EXPECT_EQ(box.setting("brand_new_key"), "");
  EXPECT_EQ(box.code("/tmp/AUTH_nullpass"), 0);
  EXPECT_TRUE(box.ran("/kavellos/config-change.sh"));
  // The journal records a command as tab-separated fields; a restore must not reboot the device.
  EXPECT_FALSE(box.ran("reboot\t/sbin/reboot"));
  EXPECT_TRUE(box.leftovers().empty());
}

TEST(Backup, RestoreDuringFirstTimeSetupKeepsTheSetupGoing) {
  BackupBox box;
  // Both setup flags are 0 in the saved file and 1 at restore time; the expectations below show
  // that the restore keeps the current value of these keys.
  box.set("hijack_process", "0");
  box.set("dns_hijack", "0");
  box.set("lastRebootReason", "1");
  Response saved = box.backup();
  box.set("hijack_process", "1");
  box.set("dns_hijack", "1");
  box.restore(saved.body);
  ASSERT_EQ(box.wait_for_restore(), 3);
  EXPECT_EQ(box.setting("hijack_process"), "1");
  EXPECT_EQ(box.setting("dns_hijack"), "1");
  // The saved file held 1, yet the restore leaves 7, the reason a restore writes.
  EXPECT_EQ(box.setting("lastRebootReason"), "7");
}

TEST(Backup, RefusedFilesLeaveTheSettingsAsTheyWere) {
  BackupBox box;
  box.set("wl_ssid", "kept");
  box.set("lastRebootReason", "1");
  const std::string good = box.backup().body;
  ASSERT_TRUE(good.starts_with("ORVIK-CONFIG "));
  std::string edited = good;
  // The 12-character text is replaced by text of the same length, so the size stays the same and
  // only the content differs.
  edited.replace(edited.find("wl_ssid=kept"), 12, "wl_ssid=evil");
  std::string newer = good;
  // "ORVIK-CONFIG " is 13 characters, so replacing 14 overwrites the first character after it with
  // 9.
  newer.replace(0, 14, "ORVIK-CONFIG 9");

  struct Case {
    const char* name;
    std::string body;
    std::optional<std::string> content_length;
  };
  const std::vector<Case> cases{
      {"foreign", multipart("wl_ssid=evil\nhttp_passwd=\n"), std::nullopt},
      {"truncated", multipart(good.substr(0, good.size() / 2)), std::nullopt},
      {"edited", multipart(edited), std::nullopt},
      {"from a newer format", multipart(newer), std::nullopt},
      {"empty", multipart(""), std::nullopt},
      {"cut off in transit", multipart(good, false), std::nullopt},
      {"huge", multipart(std::string(1 << 20, 'x')), "52428800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset so the wait below sees this case's outcome; without it, the previous case's 2 would
    // end the wait at once.
    box.write_code("/tmp/restore_status", 0);
    const std::string before = box.file(kWorkingCopy);
    Response answer = box.post("/www/restore.cgi", "backup_restore", c.body, kAdmin, c.content_length);
    EXPECT_EQ(answer.status, 200);
    // Status 2 is the refusal.
    EXPECT_EQ(box.wait_for_restore(), 2);
    // Gives any late write from a restore child time to show up before the store is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(box.file(kWorkingCopy), before);
    // A refused file leaves the reboot reason at 1, so the restore's reason 7 was never written.
    EXPECT_EQ(box.setting("lastRebootReason"), "1");
    EXPECT_FALSE(box.ran("config-change.sh"));
    EXPECT_TRUE(box.leftovers().empty());
  }
  // A file that never arrived whole is not handed to the store at all.
  EXPECT_NE(box.console().find("is download failed!"), std::string::npos);
}

TEST(Backup, RequestsWithoutTheirTokenOrFromAGuestAreRefused) {
  BackupBox box;
  struct Case {
    const char* script;
    const char* form_key;
    std::string authorization;
  };
  // A valid disk name, so that the SMART refusal below can only come from the guest login.
  box.set("sata_diskname", "sda");
  const std::vector<Case> cases{
      {"/www/backup.cgi", nullptr, kAdmin},         {"/www/brs_backup.cgi", "backup_restore", kAdmin},
      {"/www/restore.cgi", nullptr, kAdmin},        {"/www/restore.cgi", "backup_save", kAdmin},
      {"/www/backup.cgi", "backup_save", kGuest},   {"/www/restore.cgi", "backup_restore", kGuest},
      {"/www/backupSMART.cgi", nullptr, kGuest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + (c.form_key ? c.form_key : "no token"));
    // Both tokens are cleared on each pass, so only the case's own key holds kToken.
    box.set("backup_save", "");
    box.set("backup_restore", "");
    const std::string before = box.file(kWorkingCopy);
    Response r = box.post(c.script, c.form_key, multipart("ORVIK-CONFIG 1\n"), c.authorization);
    EXPECT_EQ(r.status, 400) << r.raw;
    EXPECT_EQ(r.body.find("ORVIK-CONFIG"), std::string::npos);
    // The status file never appears, so each refusal comes before any restore child is started.
    EXPECT_FALSE(box.exists("/tmp/restore_status"));
    EXPECT_FALSE(box.ran("smartctl"));
    EXPECT_TRUE(box.leftovers().empty());
  }
}

TEST(Backup, SmartReportOfTheNamedDiskOnly) {
  BackupBox box;
  // The stub prints only when called as argv smartctl, and echoes the fourth argument, so the body
  // shows which device was asked for.
  box.write("/sim/device",
            "#!/bin/sh\n[ \"$1\" = argv ] && [ \"$2\" = smartctl ] && echo \"report of $4\"\nexit 0\n");
  // The fixture made the stub read/write only; it must be executable here.
  std::filesystem::permissions(box.host("/sim/device"), std::filesystem::perms::owner_all);
  box.set("sata_diskname", "sda");
  Response r = box.post("/www/backupSMART.cgi", nullptr, "");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_NE(r.raw.find("Content-Disposition: attachment ; filename=SMART.log\r\n"), std::string::npos);
  EXPECT_EQ(r.body, "report of /dev/sda\n");
  // The command's output goes into a smart-report- file, which the next check requires to be gone
  // after it was sent.
  EXPECT_TRUE(box.ran("argv\tsmartctl\t-x\t/dev/sda\t>/tmp/smart-report-"));
  EXPECT_TRUE(box.leftovers().empty());

  // Refused names: empty, a shell separator, a path, a space and upper case. None of them may
  // reach smartctl.
  for (const char* disk : {"", "sda;reboot", "../mtd8", "sda b", "SDA"}) {
    SCOPED_TRACE(disk);
    box.set("sata_diskname", disk);
    Response refused = box.post("/www/backupSMART.cgi", nullptr, "");
    EXPECT_EQ(refused.status, 400);
    EXPECT_FALSE(box.ran("smartctl"));
    EXPECT_TRUE(box.leftovers().empty());
  }
}

}  // namespace
}  // namespace orvik::test
