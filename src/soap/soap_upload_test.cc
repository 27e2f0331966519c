/*
 * Tests soap_receive_upload on bodies held in memory. Each case wraps Base64 text in a SetFirmware
 * envelope or a hand-made body and uploads it to /tmp/soap-image.img. The test then checks the
 * decoded file under TempRoot's path, whether that file exists, and how far the stream was read.
 * The fixture's receive helper reports the read position after the call, which lets a test assert
 * that the whole body was drained.
 */
#include "soap/soap_upload.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>

#include "auth/tokens.h"
#include "platform/sandbox_fixture_test.h"

namespace orvik::soap {
namespace {

class SoapUpload : public ::testing::Test {
 protected:
  platform::testing::TempRoot root;

  // Runs the upload over `body` declared whole; leaves how much of the stream was read.
  bool receive(std::string body, long long max, long* read = nullptr) {
    // fmemopen reads straight from body's buffer, so the by-value body must stay alive until
    // fclose below.
    FILE* in = fmemopen(body.data(), body.size(), "r");
    core::BodyInput input(in, static_cast<long long>(body.size()), "test", 1);
    bool ok = soap_receive_upload(input, "/tmp/soap-image.img", "NewFirmware", max);
    // ftell after the upload gives how many body bytes were consumed; tests compare it to the full
    // size to show the rest was discarded.
    if (read) *read = ftell(in);
    fclose(in);
    return ok;
  }
  bool exists() const { return std::filesystem::exists(root.path() + "/tmp/soap-image.img"); }
};

std::string envelope_with(std::string_view encoded) {
  return "<s:Envelope><s:Body><m:SetFirmware xmlns:m=\"u\"><NewFirmware xsi:type=\"b64\">" +
         std::string(encoded) + "</NewFirmware></m:SetFirmware></s:Body></s:Envelope>";
}

TEST_F(SoapUpload, DecodesAcrossChunksLineEndsAndPadding) {
  std::string content;
  // Since 7 and 256 share no factor, i * 7 runs through every byte value, zero and bytes above 127
  // included.
  for (int i = 0; i < 10000; ++i) content += static_cast<char>(i * 7);
  std::string encoded = auth::base64_text(content);
  std::string wrapped;
  // Wraps the Base64 at 76 characters with CRLF, so the decoder must skip line ends that fall
  // anywhere in the stream.
  for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
  std::string body = envelope_with(wrapped);
  long read = 0;
  ASSERT_TRUE(receive(body, kFirmwareUploadMax, &read));
  EXPECT_EQ(root.read("/tmp/soap-image.img"), content);
  EXPECT_EQ(read, static_cast<long>(body.size()));
}

TEST_F(SoapUpload, FinalGroupsOfTwoAndThreeCharacters) {
  // Encoded, these end in a group with two pad characters, one, none, and two again ("abcd" is one
  // full group plus one byte).
  for (std::string content : {"a", "ab", "abc", "abcd"}) {
    ASSERT_TRUE(receive(envelope_with(auth::base64_text(content)), kFirmwareUploadMax));
    EXPECT_EQ(root.read("/tmp/soap-image.img"), content);
  }
}

TEST_F(SoapUpload, AnElementNameSplitByARestartIsFound) {
  // The first '<' begins a match that fails on the second '<'. The search must restart from that
  // second '<' to find the element, and "YWJj" decodes to "abc".
  ASSERT_TRUE(receive("<<NewFirmware>YWJj</NewFirmware>", kFirmwareUploadMax));
  EXPECT_EQ(root.read("/tmp/soap-image.img"), "abc");
}

TEST_F(SoapUpload, RefusedUploads) {
  long read = 0;
  std::string no_element = "<s:Body><m:SetFirmware><NewFile>YWJj</NewFile></m:SetFirmware>";
  EXPECT_FALSE(receive(no_element, kFirmwareUploadMax, &read));
  // Even with the element missing, the whole body is read.
  EXPECT_EQ(read, static_cast<long>(no_element.size()));
  EXPECT_FALSE(exists());

  // Past the cap: refused, the part already written deleted, the body drained.
  std::string big = envelope_with(auth::base64_text(std::string(5000, 'x')));
  // 5000 decoded bytes against a cap of 4096 fail.
  EXPECT_FALSE(receive(big, 4096, &read));
  EXPECT_FALSE(exists());
  EXPECT_EQ(read, static_cast<long>(big.size()));
  // The same body passes with a cap of exactly 5000, so a size equal to max_bytes is accepted.
  EXPECT_TRUE(receive(big, 5000));
}

}  // namespace
}  // namespace orvik::soap
