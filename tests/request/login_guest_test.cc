// Guest logins through the real binary: the eight places, the ninth guest,
// a guest's machine under a new address, and sixteen guests logging in at
// the same moment.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "auth/guest_slots.h"
#include "request/login_test_support.h"

namespace orvik::test {
namespace {

// The Authorization value sent with every guest request.
const std::string kGuest = basic("guest:guest");

// Guests .100, .101, ... with MACs 02:00:00:00:01:00, 02:00:00:00:01:01, ...
struct Guests {
  // The clients are built in a second loop, only after addresses and macs stop growing, so the
  // c_str() pointers handed to them come from strings that no longer move.
  std::vector<std::string> addresses, macs;
  std::vector<Client> clients;
  explicit Guests(int n) {
    for (int i = 0; i < n; ++i) {
      addresses.push_back("192.168.1." + std::to_string(100 + i));
      char mac[24];
      // The MAC's last byte is i in hex: guest 10 at .110 gets 02:00:00:00:01:0a.
      std::snprintf(mac, sizeof mac, "02:00:00:00:01:%02x", i & 0xff);
      macs.push_back(mac);
    }
    for (int i = 0; i < n; ++i) clients.push_back({addresses[i].c_str(), macs[i].c_str()});
  }
};

// Takes a by value and appends b, so the caller's list is left unchanged.
std::vector<Client> joined(std::vector<Client> a, const std::vector<Client>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Turns guest accounts on and writes 1 to AUTH_no_need_auth. The client list handed to LoginBox is
// the guests followed by any extra clients.
struct GuestBox : LoginBox {
  explicit GuestBox(const Guests& guests, const std::vector<Client>& more = {})
      : LoginBox(joined(guests.clients, more)) {
    set("guest_enable", "1");
    write_code("/tmp/AUTH_no_need_auth", 1);
  }
  // Decodes the guest file into its places.
  auth::GuestSlots slots() const { return auth::decode_guest_slots(file("/tmp/AUTH_login_guest")); }
};

TEST(GuestLogin, AGuestTakesAPlaceAndLogsOutOfIt) {
  Guests guests(1);
  GuestBox box(guests);
  box.set_uptime(500);
  Response r = box.get(guests.clients[0], kGuest);
  EXPECT_EQ(r.body, "PAGE");
  EXPECT_EQ(box.setting("http_loginname"), "guest");
  // The guest file has a fixed size of 800 bytes, even with only one place taken.
  EXPECT_EQ(box.file("/tmp/AUTH_login_guest").size(), 800u);
  auth::GuestSlots slots = box.slots();
  EXPECT_EQ(slots[0].address, "192.168.1.100");
  EXPECT_EQ(slots[0].mac, "02:00:00:00:01:00");
  EXPECT_EQ(slots[0].device, "br0");
  EXPECT_EQ(slots[0].time, 500);
  EXPECT_FALSE(slots[1].used());
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "");  // no administrator session

  // A guest never collides with the administrator's session.
  box.signed_in(kClientA, 600);
  EXPECT_EQ(box.get(guests.clients[0], kGuest).body, "PAGE");

  // The guest's logout frees the place and leaves the administrator be.
  box.set("static_conflict", "1");
  box.get(guests.clients[0], kGuest);
  box.set("static_conflict", "0");
  EXPECT_FALSE(box.slots()[0].used());
  EXPECT_EQ(box.file("/tmp/AUTH_login_ip"), "192.168.1.2");
  EXPECT_EQ(box.code("/tmp/AUTH_no_need_auth"), 0);
}

TEST(GuestLogin, GuestsNeverFlashBackUpRestoreOrCollectDebugData) {
  const char* scripts[] = {"/www/upgrade_check.cgi", "/www/upgrade.cgi", "/www/ubootupg.cgi",
                           "/www/backup.cgi",        "/www/brs_backup.cgi", "/www/backupSMART.cgi",
                           "/www/restore.cgi",       "/www/langupg.cgi",  "/www/debug.cgi",
                           "/www/debug_cloud.cgi"};
  Guests guests(1);
  GuestBox box(guests);
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Response r = box.request({.method = "POST",
                              .script = script,
                              .query = "/a.htm",
                              .body = "--x\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nDATA\r\n--x--\r\n",
                              .env = {{"REMOTE_ADDR", guests.clients[0].address},
                                      {"HTTP_AUTHORIZATION", kGuest},
                                      {"HTTP_USER_AGENT", kUserAgent}}});
    EXPECT_EQ(r.status, 400) << r.raw;
  }
}

TEST(GuestLogin, NinthGuestIsRefusedUntilAPlaceIsIdle) {
  Guests guests(9);
  GuestBox box(guests);
  box.set_uptime(1000);
  // All eight places are filled at uptime 1000. Guests 2 to 8 come back at 1100, so only guest 1
  // keeps the time 1000.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box.get(guests.clients[i], kGuest).body, "PAGE") << i;
  box.set_uptime(1100);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(box.get(guests.clients[i], kGuest).body, "PAGE");

  Response r = box.get(guests.clients[8], kGuest);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(
      r.body,
      "<HTML><HEAD>\n<script>\ntop/* can not remove */.location.href=\"multi_guestlogin.html\";\n"
      "</script>\n</HEAD>\n<BODY bgcolor=#ffffff>\n</body>\n</html>\n");

  // Only the first guest has been idle for more than 300 seconds: its place
  // is freed by the next attempt, which answers 401; the one after is admitted.
  box.set_uptime(1301);
  EXPECT_EQ(box.get(guests.clients[8], kGuest).status, 401);
  EXPECT_FALSE(box.slots()[0].used());
  EXPECT_EQ(box.get(guests.clients[8], kGuest).body, "PAGE");
  EXPECT_EQ(box.slots()[0].address, "192.168.1.108");
  // The guest who lost the place must log in again.
  EXPECT_NE(box.get(guests.clients[0], kGuest).body.find("multi_guestlogin.html"),
            std::string::npos);
}

TEST(GuestLogin, AllPlacesActiveOnlyTheFirstPlacesMachineComesBackUnderANewAddress) {
  Guests guests(8);
  // Both moved clients reuse a registered guest's MAC under a new address.
  const Client first_moved{"192.168.1.200", guests.clients[0].mac};
  const Client sixth_moved{"192.168.1.205", guests.clients[5].mac};
  GuestBox box(guests, {first_moved, sixth_moved});
  box.set_uptime(1000);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(box.get(guests.clients[i], kGuest).body, "PAGE") << i;

  box.set_uptime(1100);
  const std::string before = box.file("/tmp/AUTH_login_guest");
  Response r = box.get(sixth_moved, kGuest);
  EXPECT_NE(r.body.find("multi_guestlogin.html"), std::string::npos) << r.body;
  // The refusal must not rewrite the file at all: it is compared byte for byte.
  EXPECT_TRUE(box.file("/tmp/AUTH_login_guest") == before) << "the places were changed";

  EXPECT_EQ(box.get(first_moved, kGuest).body, "PAGE");
  const auth::GuestSlots slots = box.slots();
  EXPECT_EQ(slots[0].address, "192.168.1.200");
  EXPECT_EQ(slots[0].mac, "02:00:00:00:01:00");
  // The first place keeps its MAC, takes the new address and gets the new time 1100, while the
  // sixth place keeps its old address and time.
  EXPECT_EQ(slots[0].time, 1100);
  EXPECT_EQ(slots[5].address, "192.168.1.105");
  EXPECT_EQ(slots[5].time, 1000);
}

TEST(GuestLogin, SixteenAtOnceNeverOverfillThePlaces) {
  Guests guests(16);
  GuestBox box(guests);
  box.set_uptime(1000);
  // The vector is sized up front and each thread writes only its own index, so the threads never
  // share a slot.
  std::vector<Response> responses(16);
  std::vector<std::thread> requests;
  for (int i = 0; i < 16; ++i)
    requests.emplace_back([&, i] { responses[i] = box.get(guests.clients[i], kGuest); });
  for (auto& t : requests) t.join();

  std::set<std::string> admitted;
  int refused = 0;
  for (int i = 0; i < 16; ++i) {
    if (responses[i].body == "PAGE") admitted.insert(guests.addresses[i]);
    if (responses[i].body.find("multi_guestlogin.html") != std::string::npos) ++refused;
  }
  // Exactly eight are admitted and eight refused, none of them answered otherwise.
  EXPECT_EQ(admitted.size(), 8u);
  EXPECT_EQ(refused, 8);

  std::string image = box.file("/tmp/AUTH_login_guest");
  ASSERT_EQ(image.size(), 800u);
  std::set<std::string> in_places;
  for (const auto& slot : auth::decode_guest_slots(image)) {
    ASSERT_TRUE(slot.used());
    EXPECT_EQ(slot.time, 1000);
    in_places.insert(slot.address);
  }
  // Every place is taken, and the addresses in the places are exactly the admitted ones, so no
  // admitted guest's place was overwritten by another.
  EXPECT_EQ(in_places, admitted);
}

}  // namespace
}  // namespace orvik::test
