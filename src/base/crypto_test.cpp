/*
 * Tests the public crypto API that both backends sit behind: base64 round trips and refusal of
 * malformed text, the count and freshness of random bytes, and AES-GCM sealing. The tests read the
 * sealed output as the nonce, then cipher text as long as the plain text, then the tag.
 */
#include "base/crypto.h"

#include <gtest/gtest.h>

namespace otx::crypto {
namespace {

TEST(Base64, RoundTripsTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(plain), encoded);
    auto decoded = base64Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded << ": " << decoded.error().message();
    EXPECT_EQ(*decoded, plain) << encoded;
  }
}

TEST(Base64, RefusesMalformedText) {
  // Each text breaks one rule: a length that is not a multiple of four, too much padding, padding
  // in the middle or at the start, whitespace anywhere, or the URL-safe '-'.
  for (const char* text :
       {"Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm 9v", " Zm9v", "Zm9v\n", "Zm-v", "=Zm9"}) {
    EXPECT_FALSE(base64Decode(text).has_value()) << '"' << text << '"';
  }
}

TEST(RandomBytes, GivesTheRequestedCountOfFreshBytes) {
  auto a = randomBytes(32);
  auto b = randomBytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, std::string(32, '\0'));
  // A zero count skips the generator in both backends and yields an empty string.
  EXPECT_EQ(randomBytes(0).value(), "");
}

class AesGcm : public ::testing::Test {
 protected:
  std::string key_ = randomBytes(kKeySize).value();
};

TEST_F(AesGcm, SealOpenRoundTripWithLayout) {
  for (const std::string& plain :
       {std::string(), std::string("s3cret pässword"), std::string(1000, 'x')}) {
    auto sealed = sealAesGcm(key_, plain, "session");
    ASSERT_TRUE(sealed.has_value()) << sealed.error().message();
    EXPECT_EQ(sealed->size(), kNonceSize + plain.size() + kTagSize);
    if (!plain.empty()) {
      EXPECT_EQ(sealed->find(plain), std::string::npos);
    }
    auto opened = openAesGcm(key_, *sealed, "session");
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    EXPECT_EQ(*opened, plain);
  }
  // A fresh nonce each time: the same text never seals the same way twice.
  EXPECT_NE(sealAesGcm(key_, "same").value(), sealAesGcm(key_, "same").value());
}

TEST_F(AesGcm, RefusesAnyAlteration) {
  const std::string sealed = sealAesGcm(key_, "attack at dawn", "aad").value();
  // One flipped bit in the nonce, the cipher text and the tag.
  for (std::size_t pos : {std::size_t{0}, kNonceSize + 3, sealed.size() - 1}) {
    std::string altered = sealed;
    altered[pos] = static_cast<char>(altered[pos] ^ 0x01);
    EXPECT_FALSE(openAesGcm(key_, altered, "aad").has_value()) << "byte " << pos;
  }
  std::string otherKey = key_;
  otherKey[0] = static_cast<char>(otherKey[0] ^ 0x80);
  EXPECT_FALSE(openAesGcm(otherKey, sealed, "aad").has_value());
  EXPECT_FALSE(openAesGcm(key_, sealed, "other").has_value());
  EXPECT_FALSE(openAesGcm(key_, sealed.substr(0, sealed.size() - 1), "aad").has_value());
  // One byte short of nonce plus tag leaves no room even for an empty cipher text and its tag.
  EXPECT_FALSE(openAesGcm(key_, sealed.substr(0, kNonceSize + kTagSize - 1), "aad").has_value());
}

TEST_F(AesGcm, RefusesKeysOfTheWrongSize) {
  EXPECT_FALSE(sealAesGcm(key_.substr(1), "x").has_value());
  const std::string sealed = sealAesGcm(key_, "x").value();
  EXPECT_FALSE(openAesGcm(key_ + "y", sealed).has_value());
}

}  // namespace
}  // namespace otx::crypto
