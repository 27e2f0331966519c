// Firmware and boot-loader uploads: an image received and checked, confirmed
// and written into the firmware partition of the root with its progress
// codes, keys and reboot; the refusals (bad images, cut uploads, images
// that do not fit, a failing writer, a second writer, guests).
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "login_test_support.h"

namespace orvik::test {
namespace {

// Drives firmware and boot-loader uploads through the real binary in a sandbox, then checks files,
// settings, console text and the journal of device commands. FirmwareBox builds on LoginBox: its
// constructor writes the no-auth flag and enables guests, and post plants a form token and records
// the journal length, so commands and ran see only what later requests caused. upload and confirm
// are the two steps an admin takes, in that order. The writer runs in a child the program does not
// wait for, so tests poll with wait_until before they read status files. OtherWriter holds the
// writers' lock to provoke the second-writer refusal.
constexpr const char* kToken = "87654321";
constexpr const char* kBoundary = "----WebKitFormBoundaryq7Yz";
const std::string kGuest = basic("guest:guest");
// The write test expects the flash file to be exactly this long after writing, with every byte
// past the body left 0xff.
constexpr long kFirmwareRoom = 4194304;  // dev/mtd8 of a fresh root

// Copies the int's bytes in host byte order; on a host with a 4-byte little-endian int, 1 becomes
// 01 00 00 00. The binary code files such as /tmp/AUTH_no_need_auth and /tmp/uhttp-fin are seeded
// this way.
std::string code_bytes(int value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// A multipart body with one file part; `closed` false cuts the closing
// delimiter off (an upload that broke off).
std::string multipart(const std::string& file, bool closed = true) {
  // The file bytes are appended raw, with no escaping, so binary image bytes reach the handler
  // unchanged.
  std::string body = std::string("--") + kBoundary +
                     "\r\nContent-Disposition: form-data; name=\"mtenFWUpload\"; "
                     "filename=\"fw.img\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                     file;
  // Leaving out the closing delimiter makes a cut upload. The refusal test expects code 10007 and
  // a removed file for it.
  if (closed) body += std::string("\r\n--") + kBoundary + "--\r\n";
  return body;
}

class FirmwareBox : public LoginBox {
 public:
  // Guest access is switched on so the kGuest credentials can be used in the guest refusal test.
  FirmwareBox() {
    write("/tmp/AUTH_no_need_auth", code_bytes(1));
    set("guest_enable", "1");
  }

  // An image made by the image tool with these extra arguments.
  std::string image(const std::vector<std::string>& args = {}) {
    // The output path comes first, as the host path of the sandbox's /tmp/made.img. The made file
    // is removed after reading, so it never shows up in later listings.
    std::vector<std::string> all{host("/tmp/made.img")};
    all.insert(all.end(), args.begin(), args.end());
    ProgramRun run = program(source_path("device/tools/make-fw-image"), all);
    EXPECT_EQ(run.exit_status, 0);
    std::string bytes = file("/tmp/made.img");
    remove("/tmp/made.img");
    return bytes;
  }

  Response post(const char* script, const char* form_key, std::string body,
                std::optional<std::string> authorization = kAdmin) {
    // The same token goes under the form's key and under timestamp, and it matches the timestamp
    // in the query. Passing nullptr plants no token, so the request is expected to fail the token
    // check.
    if (form_key) {
      set(form_key, kToken);
      set("timestamp", kToken);
    }
    // This is the journal length before the request; commands() slices from here.
    mark_ = journal().size();
    return request({.method = "POST",
                    .script = script,
                    .query = std::string("/UPG_upgrade.htm%20timestamp=") + kToken,
                    .body = std::move(body),
                    .env = {{"REMOTE_ADDR", kClientA.address},
                            {"HTTP_AUTHORIZATION", authorization},
                            {"HTTP_USER_AGENT", kUserAgent},
                            {"CONTENT_TYPE", std::string("multipart/form-data; boundary=") + kBoundary}}});
  }

  Response upload(const std::string& image_bytes, bool closed = true) {
    return post("/www/upgrade_check.cgi", "upload_check_fw", multipart(image_bytes, closed));
  }
  Response confirm(const std::string& answer = "upgrade_yes_no=1") {
    // The default answer upgrade_yes_no=1 starts the write. Other answers let ConfirmationAnswers
    // test declines.
    return post("/www/upgrade.cgi", "upload_firmware", "submit_flag=upgrade&" + answer);
  }

  // Device commands since the last post.
  std::vector<std::string> commands() const {
    std::vector<std::string> all = journal();
    // min guards against a journal shorter than the mark and gives an empty list instead of an
    // iterator past the end.
    return {all.begin() + std::min(mark_, all.size()), all.end()};
  }
  bool ran(std::string_view part) const {
    for (const std::string& line : commands())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // The writer's child is not waited for by the program.
  template <typename Done>
  bool wait_until(Done done) {
    // 2000 tries with 5 ms sleeps bound the wait to about ten seconds plus the time done() itself
    // takes. false means the condition never held.
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool wait_for_write_status() {
    // The tests treat 2 as the final value after a successful write and -1 as the final value
    // after a refused or failed one.
    return wait_until([&] { return code("/tmp/write_fw_status") == 2 || code("/tmp/write_fw_status") == -1; });
  }

  // A simulator that fails the named program and records everything else.
  void fail_program(const std::string& program_name) {
    // The script gets the journal kind as its first argument. It exits 1 only when called as argv
    // with the named program next: fail_program("nandwrite") fails "argv nandwrite ..." while
    // shell lines still exit 0.
    write("/sim/device", "#!/bin/sh\n[ \"$1\" = argv ] && [ \"$2\" = \"" + program_name +
                             "\" ] && exit 1\nexit 0\n");
  }

  bool has(std::string_view text, std::string_view part) const {
    return text.find(part) != std::string_view::npos;
  }

 private:
  // Journal index set by post; it is 0 until the first post, so commands() returns the whole
  // journal before then.
  std::size_t mark_ = 0;
};

// Holds the writers' lock as another writer would.
class OtherWriter {
 public:
  explicit OtherWriter(const Sandbox& box) {
    // Opens the sandbox's lock file and creates it if needed. O_CLOEXEC keeps the descriptor out
    // of programs the test starts.
    fd_ = ::open(box.host("/tmp/firmware_write.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Takes an exclusive lock without blocking; the expectation fails if the lock is already held.
    // The lock lasts until the destructor closes the descriptor.
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~OtherWriter() { ::close(fd_); }

 private:
  int fd_;
};

TEST(Firmware, UploadCheckConfirmWriteAndReboot) {
  FirmwareBox box;
  const std::string img = box.image({"--version", "V1.0.4.8", "--region", "EU"});

  // The check step stores the exact uploaded bytes as /tmp/uhttp-upgrade.img and answers with a
  // redirect to the version page.
  Response r = box.upload(img);
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_TRUE(box.has(r.body, "url=UPG_version.htm")) << r.body;
  EXPECT_EQ(box.file("/tmp/uhttp-upgrade.img"), img);
  EXPECT_EQ(box.file("/tmp/last_upgrade_method"), "MANUAL");
  EXPECT_TRUE(box.has(box.console(), "FILE: /tmp/uhttp-upgrade.img is download successfully!"));
  EXPECT_TRUE(box.ran("cp /sbin/reboot /tmp/"));

  // The version page then shows the version and region given to the image tool.
  r = box.request({.script = "/www/UPG_version.htm",
                   .env = {{"REMOTE_ADDR", kClientA.address},
                           {"HTTP_AUTHORIZATION", kAdmin},
                           {"HTTP_USER_AGENT", kUserAgent}}});
  EXPECT_TRUE(box.has(r.body, "var new_version=\"V1.0.4.8\";")) << r.body;
  EXPECT_TRUE(box.has(r.body, "var new_region=\"EU\";"));

  r = box.confirm();
  EXPECT_TRUE(box.has(r.body, "url=UPG_process.htm")) << r.body;
  // Polling for the forced reboot, the writer's last command, lets the later checks read settled
  // status files.
  ASSERT_TRUE(box.wait_until([&] { return box.ran("/sbin/reboot -f"); })) << box.console();
  EXPECT_EQ(box.code("/tmp/write_fw_status"), 2);
  EXPECT_EQ(box.code("/tmp/uhttp-fin"), 1100);

  const std::string flash = box.file("/dev/mtd8");
  ASSERT_EQ(flash.size(), static_cast<std::size_t>(kFirmwareRoom));
  // The writer skips the 128-byte header (--input-skip=128), so the partition starts with the
  // image body. An image of N bytes leaves N-128 body bytes, then kFirmwareRoom-(N-128) bytes of
  // 0xff.
  EXPECT_EQ(flash.substr(0, img.size() - 128), img.substr(128)) << "the body, without the header";
  EXPECT_EQ(flash.substr(img.size() - 128), std::string(kFirmwareRoom - img.size() + 128, '\xff'));

  const std::vector<std::string> expected{
      "shell\t/sbin/ledctl -n upgrade -c amber -s on >/dev/console",
      "shell\t/sbin/ramfs-switch >/dev/console",
      "argv\tnandwrite\t--input-skip=128\t-p\t-m\t-q\t/dev/mtd8\t/tmp/uhttp-upgrade.img",
      "shell\t/sbin/ledctl -n upgrade -c amber -s off >/dev/console",
      "shell\t/bin/rm -rf /tmp/upgrade_method",
      "shell\t/sbin/reboot -f >/dev/console"};
  std::vector<std::string> writer;
  // Lines containing "language" come from each request's own language set-up. They are dropped so
  // that only the writer's sequence is compared, in order.
  for (const std::string& line : box.commands())
    if (line.find("language") == std::string::npos) writer.push_back(line);
  EXPECT_EQ(writer, expected);

  const std::string console = box.console();
  EXPECT_TRUE(box.has(console, "Writing Image             [                         ]   0%"));
  EXPECT_TRUE(box.has(console, "Writing Image             [#########################] 100%"));
  EXPECT_EQ(box.setting("upg_status"), "1");
  EXPECT_EQ(box.setting("auto_upgrade_flag"), "0");
  EXPECT_EQ(box.setting("lastRebootReason"), "6");
  EXPECT_EQ(box.setting("eventtype"), "0");
  EXPECT_EQ(box.setting("fwupgrade_Method"), "MANUAL");
  EXPECT_EQ(box.setting("last_upgrade_method"), "MANUAL");
  EXPECT_FALSE(box.setting("update_time").empty());
  EXPECT_FALSE(box.exists("/tmp/upgrade_method"));
}

TEST(Firmware, RefusedUploadsShowTheReason) {
  struct Case {
    const char* name;
    std::vector<std::string> tool_args;
    bool closed;
    int code;
    bool file_kept;
  };
  // Bad checksum and other model keep a file at /tmp/uhttp-upgrade.img, while a cut upload leaves
  // none. No case leaves a .part file behind.
  const Case cases[] = {
      {"bad checksum", {"--bad-checksum"}, true, 10004, true},
      {"other model", {"--model", "ZT650"}, true, 10005, true},
      {"upload cut off", {}, false, 10007, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareBox box;
    // An older image sits at the target path first, so file_kept shows whether the refused upload
    // left a file at that path.
    box.write("/tmp/uhttp-upgrade.img", "an old image");
    Response r = box.upload(box.image(c.tool_args), c.closed);
    EXPECT_TRUE(box.has(r.body, "url=UPG_failure.htm")) << r.body;
    EXPECT_EQ(box.code("/tmp/uhttp-fin"), c.code);
    EXPECT_EQ(box.exists("/tmp/uhttp-upgrade.img"), c.file_kept);
    EXPECT_FALSE(box.exists("/tmp/uhttp-upgrade.img.part"));
  }
}

TEST(Firmware, ConfirmationAnswers) {
  struct Case {
    const char* name;
    std::string body;
    bool hidden_upgrade;
    const char* page;
  };
  // With hidden_upgrade set, answer 2 leads back to the online check page. Every answer here
  // removes the waiting image and never runs the writer.
  const Case cases[] = {
      {"declined", "upgrade_yes_no=0", false, "url=UPG_upgrade.htm"},
      {"no answer", "x=1", false, "url=UPG_upgrade.htm"},
      {"declined from the online page", "upgrade_yes_no=2", true, "url=CheckNewFW_upgrade.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareBox box;
    if (c.hidden_upgrade) box.set("hidden_upgrade", "1");
    box.write("/tmp/uhttp-upgrade.img", box.image());
    Response r = box.confirm(c.body);
    EXPECT_TRUE(box.has(r.body, c.page)) << r.body;
    EXPECT_FALSE(box.exists("/tmp/uhttp-upgrade.img"));
    EXPECT_FALSE(box.ran("nandwrite"));
  }

  // Without a valid token nothing starts and the image stays.
  FirmwareBox box;
  box.write("/tmp/uhttp-upgrade.img", box.image());
  // A nullptr form key plants no token, so the post is refused with 400 and the image stays.
  Response r = box.post("/www/upgrade.cgi", nullptr, "upgrade_yes_no=1");
  EXPECT_EQ(r.status, 400);
  EXPECT_TRUE(box.has(box.console(), "Invalid2 request for check timestamp failed!"));
  EXPECT_TRUE(box.exists("/tmp/uhttp-upgrade.img"));
}

TEST(Firmware, WriterRefusalsAndFailures) {
  struct Case {
    const char* name;
    long body_size;
    const char* failing_program;  // "" for none
    bool switched;                // LED and RAM file system were switched
    bool file_kept;
  };
  // A failing writer runs after the LED and RAM switches, so both are seen and the image is kept.
  // An image one byte too large is refused before any switch and removed. In both cases the
  // partition stays all 0xff and no reboot settings are stored.
  const Case cases[] = {
      {"writer fails", 4096, "nandwrite", true, true},
      {"body one byte larger than the partition", kFirmwareRoom + 1, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareBox box;
    // The empty string gives a false *c.failing_program, so no failing simulator is installed.
    if (*c.failing_program) box.fail_program(c.failing_program);
    box.write("/tmp/uhttp-upgrade.img", box.image({"--body-size", std::to_string(c.body_size)}));
    box.confirm();
    ASSERT_TRUE(box.wait_for_write_status());
    EXPECT_EQ(box.code("/tmp/write_fw_status"), -1);
    EXPECT_EQ(box.code("/tmp/uhttp-fin"), 10007);
    EXPECT_EQ(box.ran("ramfs-switch"), c.switched);
    EXPECT_EQ(box.ran("ledctl -n upgrade -c amber -s off"), c.switched) << "LED switched back";
    EXPECT_FALSE(box.ran("shell\t/sbin/reboot"));
    EXPECT_EQ(box.setting("upg_status"), "");
    EXPECT_EQ(box.setting("lastRebootReason"), "");
    EXPECT_EQ(box.exists("/tmp/uhttp-upgrade.img"), c.file_kept);
    EXPECT_EQ(box.file("/dev/mtd8"), std::string(kFirmwareRoom, '\xff'));
  }

  // An image changed after the check is verified again before anything is
  // switched.
  FirmwareBox box;
  // The bad image is placed directly, without the check step, so only the write step's own check
  // can catch it. It must report 10004 before any LED command.
  box.write("/tmp/uhttp-upgrade.img", box.image({"--bad-checksum"}));
  box.confirm();
  ASSERT_TRUE(box.wait_for_write_status());
  EXPECT_EQ(box.code("/tmp/uhttp-fin"), 10004);
  EXPECT_FALSE(box.ran("ledctl"));
  EXPECT_FALSE(box.exists("/tmp/uhttp-upgrade.img"));
}

TEST(Firmware, SecondWriterIsRefusedAndTheImageStays) {
  FirmwareBox box;
  const std::string img = box.image();
  box.write("/tmp/uhttp-upgrade.img", img);
  // The lock is held for the rest of the test, so each writer attempt below meets a busy lock.
  OtherWriter other(box);

  box.confirm();
  EXPECT_EQ(box.code("/tmp/uhttp-fin"), 10007);
  EXPECT_TRUE(box.has(box.console(), "Error: another image is being written!"));

  // While the lock is held, a new upload, a decline and a cancel must all leave the waiting image
  // byte-identical and run no writer.
  Response r = box.upload(box.image({"--version", "V9"}));
  EXPECT_TRUE(box.has(r.body, "url=UPG_failure.htm"));
  box.confirm("upgrade_yes_no=0");
  box.set("cancel_image", kToken);
  box.request({.method = "POST",
               .script = "/www/func.cgi",
               .query = std::string("/UPG_upgrade.htm%20timestamp=") + kToken,
               .body = "submit_flag=cancel_image",
               .env = {{"REMOTE_ADDR", kClientA.address},
                       {"HTTP_AUTHORIZATION", kAdmin},
                       {"HTTP_USER_AGENT", kUserAgent}}});
  ASSERT_TRUE(box.wait_until([&] { return box.has(box.console(), "cannot be cancelled"); }));
  EXPECT_EQ(box.file("/tmp/uhttp-upgrade.img"), img) << "neither replaced, declined nor cancelled";
  EXPECT_FALSE(box.ran("nandwrite"));
}

TEST(Firmware, GuestsMayNotUploadOrWrite) {
  struct Case {
    const char* script;
    std::string body;
  };
  const Case cases[] = {
      {"/www/upgrade_check.cgi", multipart("device:ZT640\n")},
      {"/www/upgrade.cgi", "upgrade_yes_no=1"},
      {"/www/ubootupg.cgi", multipart("boot")},
      {"/www/func.cgi", "submit_flag=write_image"},
      {"/www/func.cgi", "submit_flag=cancel_image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + std::string(" ") + c.body.substr(0, 30));
    FirmwareBox box;
    box.write("/tmp/uhttp-upgrade.img", "image");
    box.write("/tmp/uhttp-fin", code_bytes(7));
    // No token is planted and guest credentials are sent. The seeded image and a fin code of 7
    // must survive unchanged, and no boot-loader file may appear.
    Response r = box.post(c.script, nullptr, c.body, kGuest);
    EXPECT_EQ(r.status, 400) << r.raw;
    EXPECT_EQ(box.file("/tmp/uhttp-upgrade.img"), "image");
    EXPECT_EQ(box.code("/tmp/uhttp-fin"), 7);
    EXPECT_FALSE(box.exists("/tmp/uboot-upgrade.bin"));
  }
}

TEST(Firmware, BootLoader) {
  // The size of the boot partition file. The refusal cases expect it to stay all 0xff.
  constexpr long kBootRoom = 524288;
  // Written into the boot partition, then the reboot.
  {
    FirmwareBox box;
    const std::string loader(1000, '\x42');
    Response r = box.post("/www/ubootupg.cgi", "upload_uboot", multipart(loader));
    EXPECT_TRUE(box.has(r.body, "url=pls_wait.html")) << r.body;
    ASSERT_TRUE(box.wait_until([&] { return box.ran("/sbin/reboot > /dev/console"); }));
    EXPECT_TRUE(box.ran("argv\t/sbin/mtd\twrite\t/tmp/uboot-upgrade.bin\t/dev/mtd/0"));
    EXPECT_EQ(box.file("/dev/mtd/0").substr(0, loader.size()), loader);
    EXPECT_TRUE(box.has(box.console(), "Now upgrade u-boot!"));
  }
  struct Case {
    const char* name;
    std::string file;
    const char* form_key;
    const char* failing_program;
    int status;
  };
  // Only the case without a form token answers 400. The others answer 200 and either show the
  // failure page or, with /sbin/mtd failing, log the failure. No case reboots or leaves the
  // uploaded loader file.
  const Case cases[] = {
      {"empty file", "", "upload_uboot", "", 200},
      {"larger than the boot partition", std::string(kBootRoom + 1, 'b'), "upload_uboot", "", 200},
      {"no form token", "boot", nullptr, "", 400},
      {"writer fails", "boot", "upload_uboot", "/sbin/mtd", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareBox box;
    if (*c.failing_program) box.fail_program(c.failing_program);
    Response r = box.post("/www/ubootupg.cgi", c.form_key, multipart(c.file));
    EXPECT_EQ(r.status, c.status) << r.raw;
    if (*c.failing_program) {
      ASSERT_TRUE(box.wait_until([&] { return box.has(box.console(), "writing the boot loader failed"); }));
    } else {
      EXPECT_FALSE(box.ran("/sbin/mtd"));
    }
    // The failure page is checked only for refusals made before writing; a failing writer is
    // detected through its console text instead.
    if (c.status == 200 && !*c.failing_program) {
      EXPECT_TRUE(box.has(r.body, "url=UPG_failure.htm"));
    }
    EXPECT_FALSE(box.ran("shell\t/sbin/reboot"));
    EXPECT_FALSE(box.exists("/tmp/uboot-upgrade.bin"));
    EXPECT_EQ(box.file("/dev/mtd/0"), std::string(kBootRoom, '\xff'));
  }
}

}  // namespace
}  // namespace orvik::test
