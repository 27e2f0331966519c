/*
 * Checks the DHCP frame code against bytes laid out by hand. It checks the DISCOVER field by field
 * and runs a table of OFFER frames, each spoiled in one way. It also checks that values are taken
 * within their option lengths and that option searches stop at the area or at a cut header.
 * Offsets assume a 20-byte IP header, so the DHCP message starts at frame byte 42.
 */
#include "detect/dhcp_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvik::detect {
namespace {

constexpr platform::MacBytes kMac{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr std::uint32_t kXid = 0x01020304;

// One's-complement sum of the 20-byte IP header as big-endian 16-bit words, with carries folded
// back in; a header whose checksum field is right sums to 0xffff.
std::uint16_t header_sum(const std::uint8_t* h) {
  std::uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += static_cast<std::uint32_t>(h[i] << 8 | h[i + 1]);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(sum);
}

TEST(DhcpDiscover, FrameIsLaidOutByteForByte) {
  const DiscoverFrame f = build_dhcp_discover(kMac, kXid);
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin(), f.begin() + 14),
            (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02, 0x11, 0x22, 0x33,
                                       0x44, 0x55, 0x08, 0x00}));
  EXPECT_EQ(header_sum(&f[14]), 0xffff) << "IP header checksum";
  // IP total length: the 323-byte frame less the 14-byte Ethernet header.
  EXPECT_EQ((f[16] << 8 | f[17]), 309);
  EXPECT_EQ((f[38] << 8 | f[39]), 289);
  EXPECT_EQ((f[34] << 8 | f[35]), 68);
  EXPECT_EQ((f[36] << 8 | f[37]), 67);
  // The xid sits at message offset 4 (frame byte 46), big-endian, so 0x01020304 reads 1, 2, 3, 4.
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 46, f.begin() + 50),
            (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 70, f.begin() + 76),
            std::vector<std::uint8_t>(kMac.begin(), kMac.end()));
  const std::vector<std::uint8_t> options{
      0x63, 0x82, 0x53, 0x63, 53, 1, 1, 61, 7, 1, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55,
      12, 3, 'Z', 'T', '6', 60, 11, 'u', 'd', 'h', 'c', 'p', ' ', '0', '.', '9', '.', '8',
      55, 6, 1, 3, 6, 12, 15, 28, 255, 0, 0};
  // Options start at byte 278 (42 + 236) with the magic cookie, and these 45 bytes run to the
  // frame's end at 323.
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 278, f.end()), options);
}

// An OFFER frame for kMac/kXid built the way a server would; each case
// spoils one thing.
struct Offer {
  std::vector<std::uint8_t> frame;

  // 282 bytes: 14 Ethernet, 20 IP, 8 UDP, the 236-byte fixed message and the 4-byte cookie, all
  // else zero. The IP length is written only by options() or fix_length().
  Offer() : frame(42 + 240, 0) {
    frame[12] = 0x08;
    frame[14] = 0x45;
    frame[23] = 17;
    frame[35] = 67;
    frame[37] = 68;
    std::uint8_t* m = &frame[42];
    m[0] = 2;
    m[4] = 1, m[5] = 2, m[6] = 3, m[7] = 4;
    std::copy(kMac.begin(), kMac.end(), m + 28);
    m[236] = 0x63, m[237] = 0x82, m[238] = 0x53, m[239] = 0x63;
  }
  // Appends option bytes after the cookie and keeps the IP total length in step with the grown
  // frame.
  Offer& options(std::vector<std::uint8_t> o) {
    frame.insert(frame.end(), o.begin(), o.end());
    return fix_length();
  }
  Offer& fix_length() {
    // The IP total length is everything past the Ethernet header, e.g. 282 + the 4 bytes of
    // kOfferType gives 272.
    const std::size_t ip = frame.size() - 14;
    frame[16] = static_cast<std::uint8_t>(ip >> 8);
    frame[17] = static_cast<std::uint8_t>(ip);
    return *this;
  }
  std::uint8_t& message(std::size_t at) { return frame[42 + at]; }
};

const std::vector<std::uint8_t> kOfferType{53, 1, 2, 255};

struct FrameCase {
  const char* name;
  std::function<Offer()> make;
  bool accepted;
};

TEST(DhcpOfferChecks, OnlyOurOffersCount) {
  const std::vector<FrameCase> cases{
      {"plain offer", [] { return Offer().options(kOfferType); }, true},
      {"another chaddr",
       [] {
         Offer o;
         // Flips a bit of the last chaddr byte (28 + 5).
         o.message(33) ^= 1;
         return o.options(kOfferType);
       },
       false},
      {"another xid",
       [] {
         Offer o;
         // Changes the last xid byte from 4 to 9.
         o.message(7) = 9;
         return o.options(kOfferType);
       },
       false},
      {"an ACK is no offer", [] { return Offer().options({53, 1, 5, 255}); }, false},
      {"type only in the file field, overload 1",
       [] {
         Offer o;
         // The file field starts at message offset 108 (236 - 128); option 52 with value 1 says it
         // holds options.
         o.message(108) = 53, o.message(109) = 1, o.message(110) = 2, o.message(111) = 255;
         return o.options({52, 1, 1, 255});
       },
       true},
      {"type only in sname, overload 2",
       [] {
         Offer o;
         // sname starts at offset 44 (108 - 64); overload value 2 selects it.
         o.message(44) = 53, o.message(45) = 1, o.message(46) = 2, o.message(47) = 255;
         return o.options({52, 1, 2, 255});
       },
       true},
      {"type in the file field without overload",
       [] {
         Offer o;
         o.message(108) = 53, o.message(109) = 1, o.message(110) = 2;
         return o.options({255});
       },
       false},
      {"option running past the frame", [] { return Offer().options({53, 9, 2}); }, false},
      {"pad bytes before the type", [] { return Offer().options({0, 0, 53, 1, 2, 255}); }, true},
      {"IP length beyond the frame",
       [] {
         Offer o = Offer().options(kOfferType);
         // The IP length now claims one byte more than the frame holds.
         o.frame[17] += 1;
         return o;
       },
       false},
      {"type beyond the IP length",
       [] {
         Offer o = Offer().options({0, 0, 0, 0, 53, 1, 2, 255});
         // The IP length now ends after the four pad bytes, leaving the type option outside it.
         o.frame[17] -= 4;
         return o;
       },
       false},
      {"frame under 282 bytes",
       [] {
         Offer o;
         o.frame.pop_back();
         return o.fix_length();
       },
       false},
      {"not UDP",
       [] {
         Offer o = Offer().options(kOfferType);
         o.frame[23] = 6;
         return o;
       },
       false},
      {"IP options", [] {
         Offer o = Offer().options(kOfferType);
         // Header length of 6 words, a 24-byte IP header.
         o.frame[14] = 0x46;
         return o;
       },
       false},
      {"to the server port",
       [] {
         Offer o = Offer().options(kOfferType);
         o.frame[37] = 67;
         return o;
       },
       false},
      {"no magic cookie",
       [] {
         Offer o = Offer().options(kOfferType);
         o.message(239) = 0;
         return o;
       },
       false},
  };
  for (const auto& c : cases) {
    const Offer o = c.make();
    EXPECT_EQ(examine_dhcp_frame(o.frame, kMac, kXid).has_value(), c.accepted) << c.name;
  }
}

TEST(DhcpOfferChecks, DomainAndNameServerAreTakenWithinTheirLengths) {
  // Domain option 15 of 11 bytes and name-server option 6 holding two addresses, of which only the
  // first is taken.
  const Offer full =
      Offer().options({53, 1, 2, 15, 11, 'i', 's', 'p', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e',
                       6, 8, 10, 0, 0, 1, 10, 0, 0, 2, 255});
  auto offer = examine_dhcp_frame(full.frame, kMac, kXid);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->domain, "isp.example");
  ASSERT_TRUE(offer->dns);
  // dns is in network order, so its bytes in memory read in wire order.
  const auto* b = reinterpret_cast<const std::uint8_t*>(&*offer->dns);
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{10, 0, 0, 1}));

  // A name-server option too short for one address names none; the offer
  // still counts.
  const Offer short_dns = Offer().options({53, 1, 2, 6, 3, 10, 0, 0, 255});
  offer = examine_dhcp_frame(short_dns.frame, kMac, kXid);
  ASSERT_TRUE(offer);
  EXPECT_FALSE(offer->dns);
  EXPECT_EQ(offer->domain, "");
}

TEST(DhcpOptionSearch, StopsAtTheAreaAndAtBadLengths) {
  // The option area is at most 312 bytes even when the message is longer.
  std::vector<std::uint8_t> message(240, 0);
  // The type option starts 312 bytes after the cookie, just beyond the area.
  message.insert(message.end(), 312, 0);  // all padding
  message.insert(message.end(), {53, 1, 2, 255});
  EXPECT_FALSE(find_dhcp_option(message, 53));
  // A message ending inside an option header.
  std::vector<std::uint8_t> cut(240, 0);
  // An option code with no length byte after it.
  cut.push_back(15);
  EXPECT_FALSE(find_dhcp_option(cut, 15));
  EXPECT_FALSE(find_dhcp_option(std::vector<std::uint8_t>(100, 0), 53));
}

}  // namespace
}  // namespace orvik::detect
