/*
 * Tests dns_query's bytes and dns_answer's verdicts. Replies are made from a real query: reply_to
 * patches its header and appends records, and record names each one by the pointer 0xc0 0x0c,
 * offset 12, where the question starts. RefusedReplies alters one good reply per case to split
 * replies that are not ours from ones that are ours but give no address.
 */
#include "maint/dns_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvik::maint {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kId = 0x4242;

void append(Bytes& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
}

// A reply to `query`: its header turned into a response with `answers`
// records, the question echoed, then `records` as raw bytes.
Bytes reply_to(const Bytes& query, int answers, const Bytes& records, int rcode = 0) {
  Bytes r(query.begin(), query.end());
  // 0x80 marks the response; the 0x01 recursion-desired bit of the query stays.
  r[2] = 0x81;
  r[3] = static_cast<std::uint8_t>(0x80 | rcode);
  // Only the low byte of the answer count is set, so counts stay below 256.
  r[7] = static_cast<std::uint8_t>(answers);
  r.insert(r.end(), records.begin(), records.end());
  return r;
}

// One record named by a pointer to the question.
Bytes record(int type, const Bytes& data) {
  Bytes b;
  // Pointer, type, class 1, TTL 60, then the data length in its low byte.
  append(b, {0xc0, 0x0c, 0, type, 0, 1, 0, 0, 0, 60, 0, static_cast<int>(data.size())});
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(ResolverQuery, LabelsOfTheName) {
  Bytes q = dns_query(kId, "ftp.example.com");
  Bytes expected;
  // Identifier 0x4242, only recursion desired, one question and no other records.
  append(expected, {0x42, 0x42, 0x01, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  append(expected, {3, 'f', 't', 'p', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 3, 'c', 'o', 'm', 0, 0, 1, 0, 1});
  EXPECT_EQ(q, expected);
  EXPECT_EQ(dns_query(kId, "ftp.example.com."), expected);
}

TEST(ResolverQuery, NamesThatCannotBeAsked) {
  // An empty name, a lone dot, empty labels, a 64-character label and 254 characters are refused.
  for (std::string name : {std::string(), std::string("."), std::string("a..b"), std::string(".a"),
                           std::string(64, 'x') + ".com", std::string(254, 'a')})
    EXPECT_TRUE(dns_query(kId, name).empty()) << name;
  // 63 characters is the longest label accepted.
  EXPECT_FALSE(dns_query(kId, std::string(63, 'x') + ".com").empty());
}

TEST(DnsAnswer, FirstARecordAfterACname) {
  Bytes q = dns_query(kId, "alias.example.com");
  // The CNAME is passed over by its data length; the first A after it wins, not the second.
  Bytes records = record(5, {3, 'w', 'w', 'w', 0xc0, 0x0c});
  Bytes a = record(1, {10, 1, 2, 3});
  records.insert(records.end(), a.begin(), a.end());
  Bytes second = record(1, {10, 9, 9, 9});
  records.insert(records.end(), second.begin(), second.end());
  DnsAnswer answer = dns_answer(reply_to(q, 3, records), q);
  ASSERT_EQ(answer.verdict, DnsVerdict::kAddress);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&answer.address);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{10, 1, 2, 3}));
}

// Replies that do not answer our query are ignored; replies that do but
// give no usable address end the attempt.
TEST(DnsAnswer, RefusedReplies) {
  Bytes q = dns_query(kId, "updates.example.com");
  Bytes good = reply_to(q, 1, record(1, {10, 1, 2, 3}));
  ASSERT_EQ(dns_answer(good, q).verdict, DnsVerdict::kAddress);

  struct Case {
    const char* what;
    Bytes reply;
    DnsVerdict verdict;
  };
  Bytes wrong_id = good;
  wrong_id[1] ^= 1;
  Bytes not_response = good;
  not_response[2] &= 0x7f;
  Bytes no_question = good;
  // Low byte of the question count: zero questions.
  no_question[5] = 0;
  Bytes other_question = good;
  // Offset 13 is the first letter of "updates", after its length byte.
  other_question[13] = 'x';
  Bytes short_header(good.begin(), good.begin() + 11);
  // 20 bytes stop inside the question, so the size test fails before the compare.
  Bytes cut_question(good.begin(), good.begin() + 20);
  // The record claims 4 data bytes but only 3 remain.
  Bytes cut_record(good.begin(), good.end() - 1);
  Bytes too_many_answers = good;
  // The count claims two, but the first record is already an A, so the missing second is never
  // read.
  too_many_answers[7] = 2;
  Bytes bad_label = good;
  // q.size() is where the first answer's name starts; 0x80 has only one top bit set.
  bad_label[q.size()] = 0x80;  // the answer's name: a reserved length form

  std::vector<Case> cases{
      {"wrong identifier", wrong_id, DnsVerdict::kNotOurs},
      {"not a response", not_response, DnsVerdict::kNotOurs},
      {"question not echoed", no_question, DnsVerdict::kNotOurs},
      {"another question", other_question, DnsVerdict::kNotOurs},
      {"shorter than a header", short_header, DnsVerdict::kNotOurs},
      {"cut inside the question", cut_question, DnsVerdict::kNotOurs},
      {"name error", reply_to(q, 1, record(1, {10, 1, 2, 3}), 3), DnsVerdict::kNoAddress},
      {"no answers", reply_to(q, 0, {}), DnsVerdict::kNoAddress},
      {"A record of 5 bytes", reply_to(q, 1, record(1, {10, 1, 2, 3, 4})), DnsVerdict::kNoAddress},
      {"A record of 3 bytes", reply_to(q, 1, record(1, {10, 1, 2})), DnsVerdict::kNoAddress},
      {"record cut short", cut_record, DnsVerdict::kNoAddress},
      {"more answers counted than sent", too_many_answers, DnsVerdict::kAddress},
      {"reserved label form", bad_label, DnsVerdict::kNoAddress},
      {"only a CNAME", reply_to(q, 1, record(5, {0xc0, 0x0c})), DnsVerdict::kNoAddress},
  };
  for (const Case& c : cases) EXPECT_EQ(dns_answer(c.reply, q).verdict, c.verdict) << c.what;
}

TEST(DnsAnswer, LabelAndAnswerWalksAreCapped) {
  Bytes q = dns_query(kId, "a.b");
  // Answers that are all CNAMEs, more than the walk looks at, then an A.
  Bytes records;
  for (std::size_t i = 0; i < kDnsAnswerWalkMax; ++i) {
    Bytes r = record(5, {0xc0, 0x0c});
    records.insert(records.end(), r.begin(), r.end());
  }
  Bytes a = record(1, {10, 1, 2, 3});
  records.insert(records.end(), a.begin(), a.end());
  // 33 answers are counted, but the walk stops after 32 CNAMEs, before the A.
  EXPECT_EQ(dns_answer(reply_to(q, static_cast<int>(kDnsAnswerWalkMax) + 1, records), q).verdict,
            DnsVerdict::kNoAddress);
  // A name of more labels than the walk follows.
  Bytes long_name;
  // 65 one-letter labels, one more than skip_name follows, so it returns 0.
  for (std::size_t i = 0; i <= kDnsLabelWalkMax; ++i) append(long_name, {1, 'x'});
  append(long_name, {0, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 10, 1, 2, 3});
  EXPECT_EQ(dns_answer(reply_to(q, 1, long_name), q).verdict, DnsVerdict::kNoAddress);
}

}  // namespace
}  // namespace orvik::maint
