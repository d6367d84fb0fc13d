#include "base/crypto.h"

#include <openssl/conf.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <mutex>

namespace otx::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* bytesOf(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Shared set-up of an AES-256-GCM context with a 12-byte nonce.
Result<CipherCtx> gcmContext(bool encrypt, std::string_view key, std::string_view nonce) {
  if (key.size() != kKeySize) return fail("AES-256-GCM key must be 32 bytes");
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return fail("cipher context allocation failed");
  auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                          nullptr) != 1 ||
      init(ctx.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1) {
    return fail("cipher initialisation failed");
  }
  return ctx;
}

}  // namespace

Result<std::string> randomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (count > INT_MAX) return fail("too many random bytes requested");
  if (count > 0 && RAND_bytes(bytesOf(out), static_cast<int>(count)) != 1) {
    return fail("secure random generator failed");
  }
  return out;
}

std::string base64Encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  const int n = EVP_EncodeBlock(bytesOf(out), bytesOf(bytes), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

Result<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return fail("invalid base64: length is not a multiple of 4");
  // EVP_DecodeBlock skips leading/trailing white space and accepts '='
  // anywhere in the last block; check the form strictly first.
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!isBase64Char(text[i])) return fail("invalid base64: unexpected character");
  }
  if (text.empty()) return std::string();
  std::string out(3 * text.size() / 4, '\0');
  const int n = EVP_DecodeBlock(bytesOf(out), bytesOf(text), static_cast<int>(text.size()));
  if (n < 0) return fail("invalid base64");
  // The decoded length counts the padding as output bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

Result<std::string> sealAesGcm(std::string_view key, std::string_view plain,
                               std::string_view associated) {
  if (plain.size() > INT_MAX || associated.size() > INT_MAX) return fail("data too large to seal");
  auto nonce = randomBytes(kNonceSize);
  if (!nonce) return fail(nonce.error());
  auto ctx = gcmContext(true, key, *nonce);
  if (!ctx) return fail(ctx.error());

  std::string out = *nonce;
  out.resize(kNonceSize + plain.size() + kTagSize);
  unsigned char* cipher = bytesOf(out) + kNonceSize;
  int len = 0;
  if (!associated.empty() && EVP_EncryptUpdate(ctx->get(), nullptr, &len, bytesOf(associated),
                                               static_cast<int>(associated.size())) != 1) {
    return fail("encryption failed");
  }
  if (!plain.empty() && EVP_EncryptUpdate(ctx->get(), cipher, &len, bytesOf(plain),
                                          static_cast<int>(plain.size())) != 1) {
    return fail("encryption failed");
  }
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx->get(), cipher + plain.size(), &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          cipher + plain.size()) != 1) {
    return fail("encryption failed");
  }
  return out;
}

Result<std::string> openAesGcm(std::string_view key, std::string_view sealed,
                               std::string_view associated) {
  if (sealed.size() < kNonceSize + kTagSize) return fail("sealed data too short");
  if (sealed.size() > INT_MAX || associated.size() > INT_MAX) return fail("data too large to open");
  const std::string_view nonce = sealed.substr(0, kNonceSize);
  const std::string_view cipher = sealed.substr(kNonceSize, sealed.size() - kNonceSize - kTagSize);
  std::string tag(sealed.substr(sealed.size() - kTagSize));
  auto ctx = gcmContext(false, key, nonce);
  if (!ctx) return fail(ctx.error());

  std::string plain(cipher.size(), '\0');
  int len = 0;
  if (!associated.empty() && EVP_DecryptUpdate(ctx->get(), nullptr, &len, bytesOf(associated),
                                               static_cast<int>(associated.size())) != 1) {
    return fail("decryption failed");
  }
  if (!cipher.empty() && EVP_DecryptUpdate(ctx->get(), bytesOf(plain), &len, bytesOf(cipher),
                                           static_cast<int>(cipher.size())) != 1) {
    return fail("decryption failed");
  }
  int tail = 0;
  if (EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          bytesOf(tag)) != 1 ||
      EVP_DecryptFinal_ex(ctx->get(), bytesOf(plain) + cipher.size(), &tail) != 1) {
    return fail("decryption failed: wrong key or data was altered");
  }
  return plain;
}

void loadSystemConfig() {
  static std::once_flag once;
  std::call_once(once, [] {
    // What OpenSSL's own start-up would have done: the built-in modules
    // (ssl_conf among them) first, then the default file and section. A
    // missing or broken file leaves OpenSSL's defaults, as it would there.
    OPENSSL_load_builtin_modules();
    CONF_modules_load_file(nullptr, nullptr, CONF_MFLAGS_DEFAULT_SECTION | CONF_MFLAGS_IGNORE_MISSING_FILE);
  });
}

}  // namespace otx::crypto
