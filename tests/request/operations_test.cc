// Background operations posted to func.cgi and started by the command line:
// the operation chosen by its name, its status file reset before the start,
// the log clearing done before the answer and the language switch in the
// request that asks for it, the speed test's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

constexpr const char* kToken = "87654321";
const std::string kGuest = basic("guest:guest");

std::string code_bytes(int value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

class OperationBox : public LoginBox {
 public:
  OperationBox() {
    write("/tmp/AUTH_no_need_auth", code_bytes(1));
    write("/www/UPG_upgrade.htm", "UPGRADE PAGE");
    write("/www/FW_log.htm", "LOG PAGE");
    write("/www/QOS_main.htm", "SPEED PAGE");
    write("/www/languages-en.js", "wizard_pls_wait=\"Please wait\";\n");
  }

  void issue(std::string_view form_key) {
    set(form_key, kToken);
    set("timestamp", kToken);
  }

  Response post(std::string_view body, std::string page = "/UPG_upgrade.htm",
                std::optional<std::string> authorization = kAdmin) {
    journal_mark_ = journal().size();
    return request({.method = "POST",
                    .script = "/www/func.cgi",
                    .query = page + "%20timestamp=" + kToken,
                    .body = std::string(body),
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", kUserAgent}}});
  }

  // Commands journaled since the last post, without the per-request
  // language set-up.
  std::vector<std::string> commands() const {
    std::vector<std::string> all = journal(), out;
    for (std::size_t i = std::min(journal_mark_, all.size()); i < all.size(); ++i)
      if (all[i].find("language") == std::string::npos) out.push_back(all[i]);
    return out;
  }

  // The operation's child is not waited for by the program.
  template <typename Done>
  bool wait_until(Done done) {
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  std::size_t journal_mark_ = 0;
};

TEST(Operations, NameChoosesTheOperationAndItsStatusFile) {
  struct Case {
    const char* value;     // the posted submit_flag
    const char* form_key;  // whose token is spent
    const char* status;    // the operation's status file
    bool reset;            // reset to 0 before the start
    const char* command = "";  // run by the child first ("" for none)
    int settles_at = -1;   // the child's last code, when its work moves the file on
  };
  const Case cases[] = {
      // Longer names that begin with a shorter one are told apart by order.
      // Downloading while the device is offline ends on "fetch failed" (10000).
      {"download_language", "download_language", "/tmp/auto_image", true, "", 10000},
      {"download_language_image", "download_language_image", "/tmp/auto_image", true, "", 10000},
      {"download_image", "download_image", "/tmp/auto_image", true, "", 10000},
      // Writing with no image in place ends on "no image" (10007).
      {"write_image", "write_image", "/tmp/uhttp-fin", true, "", 10007},
      // The detection ends on "no cable" (10008) in a root whose WAN port
      // reports no link; the DHCP-only one does not look and finds nothing (10).
      {"wizard_detquick", "wizard_detquick", "/tmp/det_wan_type", true,
       "shell\techo 0 > /tmp/wan_scan_type", 10008},
      {"welcome_detwan", "welcome_detwan", "/tmp/det_wan_type", true,
       "shell\techo 1 > /tmp/wan_scan_type", 10008},
      {"ru_wizard_detwan", "ru_wizard_detwan", "/tmp/det_wan_type", true, "", 10},
      // A value is matched by its beginning.
      {"write_imageXYZ", "write_image", "/tmp/uhttp-fin", true, "", 10007},
      // The checks over the Internet end at once on "server not reached"
      // (10000) while the device is offline (and no PPP link can be dialled).
      {"download_language_confile", "download_language_confile", "/tmp/auto_ctlfile", false, "", 10000},
      {"download_confile", "download_confile", "/tmp/auto_ctlfile", false, "", 10000},
      {"auto_upgrade_detwan", "auto_upgrade_detwan", "/tmp/auto_ctlfile", false, "", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    OperationBox box;
    box.issue(c.form_key);
    box.write(c.status, code_bytes(1100));
    Response r = box.post(std::string("submit_flag=") + c.value);
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(box.setting(c.form_key), "") << "token spent";
    if (c.settles_at >= 0) {
      // The child's own codes follow the reset at once; its last one shows
      // the operation ran from a reset file, and the child has ended before
      // the root goes away.
      EXPECT_TRUE(box.wait_until([&] { return box.read(c.status) == code_bytes(c.settles_at); }))
          << "status file holds " << box.read(c.status).value_or("(none)").size() << " bytes";
    } else {
      EXPECT_EQ(box.read(c.status).value_or(""), code_bytes(c.reset ? 0 : 1100));
    }
    if (*c.command) {
      EXPECT_TRUE(box.wait_until([&] {
        auto j = box.commands();
        return std::find(j.begin(), j.end(), c.command) != j.end();
      }));
    }
  }
}

// The answer page is written before the child starts: it must already see
// the reset, not the outcome of the previous run.
TEST(Operations, AnswerPageSeesTheResetStatus) {
  OperationBox box;
  box.write("/www/BRS_detwan.htm", "code=<% detwan_status() %>");
  box.issue("wizard_detwan");
  box.write("/tmp/det_wan_type", code_bytes(10001));
  Response r = box.post("submit_flag=wizard_detwan", "/BRS_detwan.htm");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_NE(r.body.find("code=0"), std::string::npos) << r.body;
  EXPECT_TRUE(box.wait_until([&] { return box.read("/tmp/det_wan_type") == code_bytes(10008); }));
}

TEST(Operations, RefusedOrUnknownPostsStartNothing) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* console;  // a line the console must show ("" for none)
    std::optional<std::string> authorization = kAdmin;
  };
  const Case cases[] = {
      {"no submit_flag", "x=write_image", 400, "Error: cgi_func, not found submit_flag."},
      {"empty submit_flag", "x=1&submit_flag=", 400, "Error: cgi_func, submit_flag is NULL."},
      {"unknown operation", "submit_flag=format_disk", 200, ""},
      {"guest", "submit_flag=write_image", 400, "", kGuest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperationBox box;
    box.set("guest_enable", "1");
    box.issue("write_image");
    box.write("/tmp/uhttp-fin", code_bytes(7));
    Response r = box.post(c.body, "/UPG_upgrade.htm", c.authorization);
    EXPECT_EQ(r.status, c.status) << r.raw;
    EXPECT_EQ(box.read("/tmp/uhttp-fin").value_or(""), code_bytes(7));
    EXPECT_EQ(box.setting("write_image"), kToken) << "token kept";
    if (*c.console) {
      EXPECT_NE(box.console().find(c.console), std::string::npos) << box.console();
    }
  }

  // A token issued for another operation does not start this one.
  OperationBox box;
  box.issue("cancel_image");
  box.write("/tmp/uhttp-fin", code_bytes(7));
  Response r = box.post("submit_flag=write_image");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(box.read("/tmp/uhttp-fin").value_or(""), code_bytes(7));
}

TEST(Operations, LogsAreClearedBeforeTheAnswer) {
  OperationBox box;
  box.issue("logs_clear");
  box.write("/var/log/messages", "Dec 16 boot\n");
  box.write("/var/log/log-message", "[admin login]\n");
  Response r = box.post("submit_flag=logs_clear", "/FW_log.htm");
  ASSERT_EQ(r.status, 200) << r.raw;
  // Done by the request process itself: nothing to wait for.
  EXPECT_EQ(box.read("/var/log/messages").value_or("missing"), "");
  EXPECT_EQ(box.read("/var/log/log-message").value_or("missing"), "");
  EXPECT_EQ(box.commands(), std::vector<std::string>{"shell\tlogger \"[Log Cleared]\""});
  // The answer waits one second for the page.
  EXPECT_NE(r.body.find("content=\"1; url=/FW_log.htm\""), std::string::npos) << r.body;
}

TEST(Operations, CancelDeletesTheDownloadedImage) {
  OperationBox box;
  box.issue("cancel_image");
  box.write("/tmp/uhttp-upgrade.img", "IMAGE");
  Response r = box.post("submit_flag=cancel_image");
  ASSERT_EQ(r.status, 200) << r.raw;
  ASSERT_TRUE(box.wait_until([&] { return !box.exists("/tmp/uhttp-upgrade.img"); }));
  ASSERT_TRUE(box.wait_until(
      [&] { return box.console().find("Downloading image is cancelled!") != std::string::npos; }));
}

// A device whose speed-test client prints sim/ookla-output and, when
// sim/cancel exists, is cancelled from the page while it runs.
void fake_speedtest_client(OperationBox& box, std::string_view output, bool cancel) {
  box.write("/sim/ookla-output", output);
  if (cancel) box.write("/sim/cancel", "");
  box.write("/sim/device",
            "#!/bin/sh\n"
            "case \"$2\" in\n"
            "/bin/ookla*)\n"
            "  cat sim/ookla-output > tmp/ookla_speedtest_result\n"
            "  [ -e sim/cancel ] && " + bin_path("orvik-config") + " set speed_cancel 1\n"
            "  touch sim/ookla-ran ;;\n"
            "esac\n"
            "exit 0\n");
  std::filesystem::permissions(box.host("/sim/device"), std::filesystem::perms::owner_all);
}

TEST(Operations, SpeedTestStoresTheMeasuredLimits) {
  struct Case {
    const char* name;
    bool streamboost;
    bool cancelled;
    std::string output;  // what the client prints
    std::string up, down;
    std::vector<std::string> commands;
  };
  const std::string count = "read\tps | grep -c ookla";
  const std::string client =
      "shell\t/bin/ookla --configurl='https://speedtest.orvikrouter.com/config' > "
      "/tmp/ookla_speedtest_result";
  const std::string copy = "shell\tcp /tmp/ookla_speedtest_result /tmp/ookla_last_speedtest_result";
  const Case cases[] = {
      {"plain", false, false, "ping: 12 ms\nupload: 12.5 Mbps\ndownload: 80.25 Mbps\n", "1562.50",
       "10031.25", {count, copy, client}},
      {"nothing measured", false, false, "error: no server\n", "", "", {count, copy, client}},
      {"cancelled", false, true, "upload: 1\ndownload: 2\n", "", "", {count, copy, client}},
      // The shaper is opened for the test and gets its own limits back.
      {"shaper", true, false, "upload: 10\ndownload: 20\n", "1250.00", "2500.00",
       {count, "shell\tstreamboost setbw 1000000000 1000000000  >/dev/console", copy, client,
        "shell\tstreamboost setbw 5000 20000  >/dev/console"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperationBox box;
    fake_speedtest_client(box, c.output, c.cancelled);
    box.issue("ookla_speedtest");
    box.set("first_flag", "0");
    box.set("streamboost_enable", c.streamboost ? "1" : "0");
    box.set("bandwidth_type", "1");
    box.set("uplimit", "5000");
    box.set("downlimit", "20000");
    box.set("ookla_uplimit", "old");
    box.set("ookla_downlimit", "old");
    Response r = box.post("submit_flag=ookla_speedtest", "/QOS_main.htm");
    ASSERT_EQ(r.status, 200) << r.raw;
    // The page comes back at once; the test goes on in the child.
    if (c.cancelled) {
      ASSERT_TRUE(box.wait_until(
          [&] { return box.exists("/sim/ookla-ran") && box.setting("speed_cancel").empty(); }));
      EXPECT_EQ(box.setting("last_speedtest_time"), "");
    } else {
      ASSERT_TRUE(box.wait_until([&] { return !box.setting("last_speedtest_time").empty(); }));
    }
    EXPECT_EQ(box.commands(), c.commands);
    EXPECT_EQ(box.setting("show_speedtest_result"), "1");
    EXPECT_EQ(box.setting("first_speedtest_only"), "1");
    EXPECT_EQ(box.setting("ookla_uplimit"), c.up);
    EXPECT_EQ(box.setting("ookla_downlimit"), c.down);
  }
}

TEST(Operations, ShaperLimitsNeverReachAShellLine) {
  OperationBox box;
  fake_speedtest_client(box, "upload: 1\ndownload: 2\n", false);
  box.issue("ookla_speedtest");
  box.set("streamboost_enable", "1");
  box.set("bandwidth_type", "1");
  box.set("uplimit", "1;reboot");
  box.set("downlimit", "20000");
  Response r = box.post("submit_flag=ookla_speedtest", "/QOS_main.htm");
  ASSERT_EQ(r.status, 200) << r.raw;
  ASSERT_TRUE(box.wait_until([&] { return !box.setting("last_speedtest_time").empty(); }));
  const std::vector<std::string> j = box.commands();
  EXPECT_NE(std::find(j.begin(), j.end(), "argv\tstreamboost\tsetbw\t1;reboot\t20000\t>>/dev/console"),
            j.end())
      << ::testing::PrintToString(j);
}

TEST(Operations, FirmwareCheckFromTheCommandLineNeedsTheInternet) {
  OperationBox box;
  box.write("/tmp/auto_ctlfile", code_bytes(9));
  ProgramRun r = box.cli({"-c"});
  EXPECT_EQ(r.exit_status, 0);
  // Offline: "server not reached" at once, and nothing was fetched.
  EXPECT_EQ(box.read("/tmp/auto_ctlfile").value_or(""), code_bytes(10000));
  EXPECT_EQ(box.console(), "FW checking ...\n");
}

// The switch belongs to the request that asked for it: once its answer is
// complete, the store shows the new language and no flag is left over for
// a later request to act on.
TEST(Operations, LanguageReloadSwitchesInTheRequestThatAskedForIt) {
  OperationBox box;
  box.issue("reload_language");
  box.set("GUI_Region", "English");
  box.set("GUI_Region_New", "German");
  Response r = box.post("submit_flag=reload_language");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(box.setting("GUI_Region"), "German");
  EXPECT_EQ(box.setting("Language_Selection"), "German");
  EXPECT_FALSE(box.exists("/tmp/lang_reload_flag"));
}

TEST(Operations, LanguageReloadRequestIsConsumed) {
  OperationBox box;
  box.write("/tmp/lang_reload_flag", code_bytes(1));
  Response r = box.post("submit_flag=format_disk");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_FALSE(box.exists("/tmp/lang_reload_flag"));
}

}  // namespace
}  // namespace orvik::test
