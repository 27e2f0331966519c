/*
 * Exercises the PPPoE discovery code with Ethernet frames built by hand. tag() makes one
 * type/length/value tag with its header fields high byte first, cat() joins tags, and packet()
 * wraps them in a 20-byte header sent from kAc. Shape changes one header value at a time. Each
 * test feeds such frames to examine_pado, read_pado_tags or judge_padr_reply and checks the
 * verdict and console notes, or compares build_padi, build_padr and build_padt output byte for
 * byte with frames built the same way. Our MAC is kOwn and the Host-Uniq is kUniq throughout, so a
 * frame that differs in one of them shows which check rejects it.
 */
#include "detect/pppoe_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvik::detect {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Our MAC, the concentrator's, and a third one addressed by no probe; they differ only in the
// fifth byte.
constexpr MacBytes kOwn{0x02, 0, 0, 0, 0x0a, 0x01};
constexpr MacBytes kAc{0x02, 0, 0, 0, 0x0b, 0x01};
constexpr MacBytes kOther{0x02, 0, 0, 0, 0x0c, 0x01};
constexpr std::uint32_t kUniq = 0x01020304;

// The header is 4 bytes: type, then value length, each high byte first. For example,
// tag(kTagAcName, "AC") is 6 bytes, with length bytes 0x00 0x02.
Bytes tag(std::uint16_t type, const Bytes& value) {
  Bytes t{static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type),
          static_cast<std::uint8_t>(value.size() >> 8), static_cast<std::uint8_t>(value.size())};
  t.insert(t.end(), value.begin(), value.end());
  return t;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Copies the 32-bit number in host byte order, not network order; these four bytes are what the
// frames carry as the Host-Uniq value, while the code under test gets kUniq as a number.
Bytes uniq_value(std::uint32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// kOurs is 8 bytes (4 header + 4 value), kName is 6 and kService is 7, so a complete offer has a
// 21-byte payload and a 41-byte frame.
const Bytes kOurs = tag(kTagHostUniq, uniq_value(kUniq));
const Bytes kName = tag(kTagAcName, text("AC"));
const Bytes kService = tag(kTagServiceName, text("svc"));

// The defaults describe a valid PADO to kOwn from kAc; each case overrides one field with a
// designated initializer.
struct Shape {
  MacBytes to = kOwn;
  std::uint8_t version = kVersionType;
  std::uint8_t code = kCodePado;
  std::uint16_t session = 0;
  int announced = -1;  // payload length field; -1: the tags' size
  std::size_t cut = 0;  // bytes removed from the end after building
};

Bytes packet(const Bytes& tags, Shape s = {}) {
  // With announced, the length field can disagree with the tags: a smaller value turns trailing
  // tags into padding, and a larger one (or a cut) leaves the payload incomplete.
  const std::size_t length = s.announced < 0 ? tags.size() : static_cast<std::size_t>(s.announced);
  Bytes p(s.to.begin(), s.to.end());
  p.insert(p.end(), kAc.begin(), kAc.end());
  // 0x88 0x63 is the discovery EtherType, followed by version/type, code, session id and payload
  // length, with the 16-bit values high byte first.
  p.insert(p.end(), {0x88, 0x63, s.version, s.code, static_cast<std::uint8_t>(s.session >> 8),
                     static_cast<std::uint8_t>(s.session), static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(length)});
  p.insert(p.end(), tags.begin(), tags.end());
  // The cut is clamped to the frame size, so an oversized cut gives an empty frame instead of
  // underflowing.
  p.resize(p.size() - std::min(s.cut, p.size()));
  return p;
}

// Returns at most n bytes starting at at, clamped to the end; at past the end gives an empty
// vector. Taking the min with b.size() - at keeps at + n from overflowing when n is SIZE_MAX.
Bytes slice(const Bytes& b, std::size_t at, std::size_t n = SIZE_MAX) {
  if (at >= b.size()) return {};
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
               b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + std::min(n, b.size() - at))));
}

// Every check a PADO passes through in the PADI stage, fed crafted frames.
TEST(PppoePado, CraftedOffers) {
  // This tag is 1404 bytes; with kOurs, kName and kService the payload is 8 + 6 + 7 + 1404 = 1425,
  // which appears in the expected note.
  const Bytes big_cookie = tag(kTagAcCookie, Bytes(1400, 0x77));
  struct Case {
    const char* what;
    Bytes frame;
    // Compared with offer.examined, the flag examine_pado sets; the cases show that an offer can
    // be examined yet not acceptable when a name is missing or lies after End-Of-List.
    bool examined;
    bool acceptable;
    // The console lines expected, in order; some rejected frames still produce one, such as the
    // length and version cases.
    Notes notes;
  };
  // "19 bytes" is one short of the 20-byte header. A cut of 1 leaves 20 of the announced 21
  // payload bytes. announced = 14 covers only kOurs and kName, so kService is padding and no
  // Service-Name is seen. The trailing {0x01, 0x04, 0x00} is three bytes, too few for a tag
  // header, so the walk stops with no note and the offer stays acceptable.
  const Case cases[] = {
      {"a complete offer", packet(cat({kOurs, kName, kService})), true, true,
       {"Access-Concentrator: AC", "Service-Name: svc"}},
      {"tags in any order, Host-Uniq last", packet(cat({kService, kName, kOurs})), true, true,
       {"Service-Name: svc", "Access-Concentrator: AC"}},
      {"19 bytes", slice(packet({}), 0, 19), false, false, {}},
      {"payload announced past the frame", packet(cat({kOurs, kName, kService}), {.cut = 1}), false, false, {}},
      {"addressed to another MAC", packet(cat({kOurs, kName, kService}), {.to = kOther}), false, false, {}},
      {"a PADS, not a PADO", packet(cat({kOurs, kName, kService}), {.code = kCodePads}), false, false, {}},
      {"another Host-Uniq", packet(cat({tag(kTagHostUniq, uniq_value(kUniq + 1)), kName, kService})), false,
       false, {}},
      {"Host-Uniq of another length", packet(cat({tag(kTagHostUniq, cat({uniq_value(kUniq), {0}})), kName,
                                                  kService})),
       false, false, {}},
      {"no tags at all", packet({}), false, false, {}},
      {"payload above 1400", packet(cat({kOurs, kName, kService, big_cookie})), false, false,
       {"Invalid PPPoE packet length (1425)"}},
      {"bad version", packet(cat({kOurs, kName, kService}), {.version = 0x21}), false, false,
       {"Invalid version or type."}},
      {"AC-Name without Service-Name", packet(cat({kOurs, kName})), true, false, {"Access-Concentrator: AC"}},
      {"Service-Name after End-Of-List", packet(cat({kOurs, kName, tag(kTagEndOfList, {}), kService})), true,
       false, {"Access-Concentrator: AC"}},
      {"End-Of-List before the Host-Uniq", packet(cat({tag(kTagEndOfList, {}), kOurs, kName, kService})), false,
       false, {}},
      {"a tag running past the payload", packet(cat({kOurs, kName, {0x01, 0x01, 0x00, 200}, text("svc")})), true,
       false, {"Access-Concentrator: AC", "Invalid PPPoE tag length (200)"}},
      {"a tag running past the payload before the Host-Uniq",
       packet(cat({kName, {0x01, 0x01, 0x00, 200}, kOurs})), false, false, {"Invalid PPPoE tag length (200)"}},
      {"tags past the announced payload are Ethernet padding",
       packet(cat({kOurs, kName, kService}), {.announced = static_cast<int>(kOurs.size() + kName.size())}), true,
       false, {"Access-Concentrator: AC"}},
      {"a tag header that does not fit ends the walk", packet(cat({kOurs, kName, kService, {0x01, 0x04, 0x00}})),
       true, true, {"Access-Concentrator: AC", "Service-Name: svc"}},
      {"control bytes in a name stay on one line", packet(cat({kOurs, tag(kTagAcName, text("A\nB")), kService})),
       true, true, {"Access-Concentrator: A?B", "Service-Name: svc"}},
  };
  // Every case checks the flags and notes; when examined, the concentrator must be the frame's
  // source MAC, kAc.
  for (const Case& c : cases) {
    PadoOffer offer = examine_pado(c.frame, kOwn, kUniq);
    EXPECT_EQ(offer.examined, c.examined) << c.what;
    EXPECT_EQ(pado_acceptable(offer), c.acceptable) << c.what;
    EXPECT_EQ(offer.notes, c.notes) << c.what;
    if (c.examined) {
      EXPECT_EQ(offer.concentrator, kAc) << c.what;
    }
  }
}

// The cookie value is 24 bytes (0 to 23), but its note shows only the first 20 followed by "...";
// the relay's 3 bytes are shown whole, and the notes follow tag order.
TEST(PppoePado, KeepsCookieAndRelayTagsWholeAndDumpsTwentyBytes) {
  Bytes cookie_value;
  for (int i = 0; i < 24; ++i) cookie_value.push_back(static_cast<std::uint8_t>(i));
  const Bytes cookie = tag(kTagAcCookie, cookie_value);
  const Bytes relay = tag(kTagRelaySessionId, {0xc0, 0xff, 0xee});
  PadoOffer offer = examine_pado(packet(cat({kOurs, relay, kName, cookie, kService})), kOwn, kUniq);
  ASSERT_TRUE(pado_acceptable(offer));
  // The expected value is the whole tag, 4-byte header included, which is how it is later copied
  // into the PADR and PADT.
  EXPECT_EQ(offer.cookie, cookie);
  EXPECT_EQ(offer.relay, relay);
  EXPECT_EQ(offer.notes, (Notes{"Got a Relay-ID: c0 ff ee", "Access-Concentrator: AC",
                                "Got a cookie: 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13...",
                                "Service-Name: svc"}));
}

// The copies go into the PADT (20 + 74 bytes of its own): more than 1420
// bytes of them would make a frame longer than 1514.
TEST(PppoePado, CopiesThatCannotFitOurFramesMakeTheOfferUnusable) {
  struct Case {
    std::size_t cookie_value;
    std::size_t relay_value;
    bool usable;
  };
  // A 1416-byte cookie value makes a 1420-byte tag, exactly the limit; 1417 is one over. With both
  // tags, 704 + 716 = 1420 fits and 704 + 717 = 1421 does not.
  const Case cases[] = {{1416, 0, true}, {1417, 0, false}, {700, 712, true}, {700, 713, false}};
  for (const Case& c : cases) {
    Bytes tags = cat({kOurs, kName, kService, tag(kTagAcCookie, Bytes(c.cookie_value, 1))});
    if (c.relay_value) tags = cat({tags, tag(kTagRelaySessionId, Bytes(c.relay_value, 2))});
    PadoOffer offer = read_pado_tags(packet(tags));
    EXPECT_EQ(offer.usable, c.usable) << c.cookie_value << "+" << c.relay_value;
    // An offer too large to use still reports both names as seen, so usable is the only flag these
    // cases change.
    EXPECT_TRUE(offer.saw_ac_name && offer.saw_service_name);
    if (c.usable) {
      // For each usable size, the PADT built from the offer must stay within kFrameMax.
      EXPECT_LE(build_padt(kOwn, offer, 1, kUniq).size(), kFrameMax);
    }
  }
}

TEST(PppoeFrames, PadiIsThirtyTwoBytesWithOurHostUniq) {
  // Broadcast destination, version/type 0x11, code 0x09, session 0, and length 12: an empty
  // Service-Name tag (4) plus Host-Uniq (8), so 20 + 12 = 32.
  const Bytes expected = cat({{0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
                              Bytes(kOwn.begin(), kOwn.end()),
                              {0x88, 0x63, 0x11, 0x09, 0x00, 0x00, 0x00, 0x0c},
                              tag(kTagServiceName, {}),
                              kOurs});
  EXPECT_EQ(build_padi(kOwn, kUniq), expected);
}

TEST(PppoeFrames, PadrGoesToTheConcentratorWithTheCookieAndRelayCopiedByteForByte) {
  // The value includes 0x00, 0xff and the 0x88 0x63 pair, which the PADR must carry unchanged.
  const Bytes cookie = tag(kTagAcCookie, {0x00, 0xff, 0x10, 0x01, 0x88, 0x63, 0x00});
  const Bytes relay = tag(kTagRelaySessionId, {0xde, 0xad});
  PadoOffer offer = examine_pado(packet(cat({kOurs, kName, kService, cookie, relay})), kOwn, kUniq);
  ASSERT_TRUE(pado_acceptable(offer));
  Frame padr = build_padr(kOwn, offer, kUniq);
  // Expected PADR tags in order: empty Service-Name, Host-Uniq, then the cookie and relay as
  // received, 4 + 8 + 11 + 6 = 29 bytes, which fits the single length byte checked below.
  const Bytes tags = cat({tag(kTagServiceName, {}), kOurs, cookie, relay});
  EXPECT_EQ(padr.size(), 32 + cookie.size() + relay.size());
  EXPECT_EQ(slice(padr, 0, 6), Bytes(kAc.begin(), kAc.end()));
  EXPECT_EQ(slice(padr, 6, 6), Bytes(kOwn.begin(), kOwn.end()));
  // Code 0x19 with session 0; the high length byte is zero because the payload is under 256.
  EXPECT_EQ(slice(padr, 12, 8),
            (Bytes{0x88, 0x63, 0x11, 0x19, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(tags.size())}));
  EXPECT_EQ(slice(padr, 20), tags);

  // Without copies the PADR is the PADI's size.
  PadoOffer plain = examine_pado(packet(cat({kOurs, kName, kService})), kOwn, kUniq);
  // 32 bytes means the same two tags as the PADI, sent to kAc instead of broadcast.
  EXPECT_EQ(build_padr(kOwn, plain, kUniq).size(), 32u);
}

TEST(PppoeFrames, PadtClosesTheSessionWithTheFarewellAndTheCopies) {
  const Bytes cookie = tag(kTagAcCookie, {1, 2, 3, 4, 5});
  const Bytes relay = tag(kTagRelaySessionId, {9});
  PadoOffer offer = examine_pado(packet(cat({kOurs, kName, kService, cookie, relay})), kOwn, kUniq);
  // The 62 bytes plus a 4-byte tag header and the 8-byte Host-Uniq make the 74 bytes the PADT
  // always carries.
  const std::string farewell = "Complete the PPPoE Discovery handshake process, Bye Bye ^_^V !";
  ASSERT_EQ(farewell.size(), 62u);
  Frame padt = build_padt(kOwn, offer, 0xbeef, kUniq);
  // 74 + 9 (cookie tag) + 5 (relay tag) = 88.
  const std::size_t payload = 74 + cookie.size() + relay.size();
  EXPECT_EQ(padt.size(), 20 + payload);
  EXPECT_EQ(slice(padt, 0, 6), Bytes(kAc.begin(), kAc.end()));
  // Code 0xa7, with the session id 0xbeef passed to build_padt in the session field.
  EXPECT_EQ(slice(padt, 12, 8), (Bytes{0x88, 0x63, 0x11, 0xa7, 0xbe, 0xef, 0x00, static_cast<std::uint8_t>(payload)}));
  EXPECT_EQ(slice(padt, 20), cat({kOurs, tag(kTagGenericError, text(farewell)), cookie, relay}));
}

// kSession ends the PADR stage with the session id, kWaitUsed counts as one of the attempt's
// waits, and kPassedOver does not.
TEST(PppoePadr, RepliesAndWhetherTheyUseUpAWait) {
  const Bytes good = cat({kOurs, kService});
  struct Case {
    const char* what;
    Bytes frame;
    PadrReply reply;
    const char* last_note;  // nullptr: no notes at all
  };
  // The 15 in the notes is good's 8 + 7 bytes; a PADS cut short still reports its announced 15.
  const Case cases[] = {
      {"our PADS", packet(good, {.code = kCodePads, .session = 0x1234}), PadrReply::kSession,
       "line = 446, packet.code=0x65, packet.length=15"},
      {"a PADS with another Host-Uniq", packet(cat({tag(kTagHostUniq, uniq_value(7)), kService}), {.code = kCodePads}),
       PadrReply::kWaitUsed, "line = 446, packet.code=0x65, packet.length=15"},
      {"a PADS for another MAC", packet(good, {.to = kOther, .code = kCodePads}), PadrReply::kWaitUsed,
       "line = 446, packet.code=0x65, packet.length=15"},
      {"a PADS cut short", packet(good, {.code = kCodePads, .cut = 2}), PadrReply::kWaitUsed,
       "line = 446, packet.code=0x65, packet.length=15"},
      {"a PADS whose tag runs past the payload", packet({0x01, 0x03, 0x00, 0x09, 1, 2}, {.code = kCodePads}),
       PadrReply::kWaitUsed, "Invalid PPPoE tag length (9)"},
      {"a PADO again", packet(cat({kOurs, kName, kService})), PadrReply::kPassedOver,
       "Reveive the previous PPPoE PADO packet, ignore it"},
      {"a PADO cut short, for another MAC", packet(good, {.to = kOther, .cut = 3}), PadrReply::kPassedOver,
       "Reveive the previous PPPoE PADO packet, ignore it"},
      {"too short to read", slice(packet(good, {.code = kCodePads}), 0, 19), PadrReply::kWaitUsed, nullptr},
  };
  for (const Case& c : cases) {
    PadsVerdict v = judge_padr_reply(c.frame, kOwn, kUniq);
    EXPECT_EQ(v.reply, c.reply) << c.what;
    if (c.last_note) {
      ASSERT_FALSE(v.notes.empty()) << c.what;
      EXPECT_EQ(v.notes.back(), c.last_note) << c.what;
    } else {
      EXPECT_TRUE(v.notes.empty()) << c.what;
    }
    // Only our PADS yields a session id, here the 0x1234 from the frame header.
    if (c.reply == PadrReply::kSession) {
      EXPECT_EQ(v.session, 0x1234) << c.what;
    }
  }
}

}  // namespace
}  // namespace orvik::detect
