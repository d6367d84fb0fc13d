/*
 * Checks arguments and shapes data around the backend. Base64 text is checked strictly before it
 * is decoded. Sealing and opening build and split the nonce, ciphertext and tag layout around
 * backend::gcmSeal and backend::gcmOpen, and failures come back as a Result error.
 */
#include "base/crypto.h"

#include <climits>

#include "base/crypto_backend.h"

namespace otx::crypto {
namespace {

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

Result<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return fail("invalid base64: length is not a multiple of 4");
  // System decoders skip white space and accept '=' anywhere in the last
  // block; check the form strictly first.
  std::size_t padding = 0;
  // At most two trailing '=' count as padding. "QQ==" checks only "QQ", but "Q=Q=" counts one and
  // then fails on the '=' at index 1.
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!isBase64Char(text[i])) return fail("invalid base64: unexpected character");
  }
  // Empty text passes both checks and gives an empty string without calling the backend.
  if (text.empty()) return std::string();
  return backend::decodeBase64(text);
}

Result<std::string> sealAesGcm(std::string_view key, std::string_view plain,
                               std::string_view associated) {
  if (key.size() != kKeySize) return fail("AES-256-GCM key must be 32 bytes");
  if (plain.size() > INT_MAX || associated.size() > INT_MAX) return fail("data too large to seal");
  auto nonce = randomBytes(kNonceSize);
  if (!nonce) return fail(nonce.error());
  std::string out = *nonce;
  // out already starts with the nonce; gcmSeal writes ciphertext and tag after it. A 5-byte plain
  // text gives 12+5+16 = 33 bytes.
  out.resize(kNonceSize + plain.size() + kTagSize);
  if (auto sealed = backend::gcmSeal(key, *nonce, plain, associated, out.data() + kNonceSize); !sealed) {
    return fail(sealed.error());
  }
  return out;
}

Result<std::string> openAesGcm(std::string_view key, std::string_view sealed,
                               std::string_view associated) {
  if (key.size() != kKeySize) return fail("AES-256-GCM key must be 32 bytes");
  // The shortest sealed input, 28 bytes, holds an empty plain text.
  if (sealed.size() < kNonceSize + kTagSize) return fail("sealed data too short");
  if (sealed.size() > INT_MAX || associated.size() > INT_MAX) return fail("data too large to open");
  const std::string_view nonce = sealed.substr(0, kNonceSize);
  const std::string_view cipher = sealed.substr(kNonceSize, sealed.size() - kNonceSize - kTagSize);
  const std::string_view tag = sealed.substr(sealed.size() - kTagSize);
  // The backend writes into this buffer, which is returned only when the tag checks out.
  std::string plain(cipher.size(), '\0');
  if (auto opened = backend::gcmOpen(key, nonce, cipher, tag, associated, plain.data()); !opened) {
    return fail(opened.error());
  }
  return plain;
}

}  // namespace otx::crypto
