#include <openssl/conf.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <mutex>

#include "base/crypto.h"
#include "base/crypto_backend.h"

namespace otx::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytesOf(char* s) { return reinterpret_cast<unsigned char*>(s); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* bytesOf(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Shared set-up of an AES-256-GCM context with a 12-byte nonce.
Result<CipherCtx> gcmContext(bool encrypt, std::string_view key, std::string_view nonce) {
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

void initialise() {
  // The program takes its algorithms from OpenSSL directly (EVP_sha256(),
  // EVP_aes_256_gcm()), never by name, and libcurl's TLS fetches its own from
  // the providers: building OpenSSL's tables of every cipher and digest name
  // would cost more at start than checking the whole project folder. The
  // system configuration file is read only when a TLS download starts
  // (loadSystemConfig): hashing and sealing do not depend on it.
  OPENSSL_init_crypto(
      OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS | OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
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

namespace backend {

Result<std::string> decodeBase64(std::string_view text) {
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  std::string out(3 * text.size() / 4, '\0');
  const int n = EVP_DecodeBlock(bytesOf(out), bytesOf(text), static_cast<int>(text.size()));
  if (n < 0) return fail("invalid base64");
  // The decoded length counts the padding as output bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

Status gcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
               std::string_view associated, char* out) {
  auto ctx = gcmContext(true, key, nonce);
  if (!ctx) return fail(ctx.error());
  unsigned char* cipher = bytesOf(out);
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
  return {};
}

Status gcmOpen(std::string_view key, std::string_view nonce, std::string_view cipher,
               std::string_view tag, std::string_view associated, char* out) {
  auto ctx = gcmContext(false, key, nonce);
  if (!ctx) return fail(ctx.error());
  std::string tagCopy(tag);
  int len = 0;
  if (!associated.empty() && EVP_DecryptUpdate(ctx->get(), nullptr, &len, bytesOf(associated),
                                               static_cast<int>(associated.size())) != 1) {
    return fail("decryption failed");
  }
  if (!cipher.empty() && EVP_DecryptUpdate(ctx->get(), bytesOf(out), &len, bytesOf(cipher),
                                           static_cast<int>(cipher.size())) != 1) {
    return fail("decryption failed");
  }
  int tail = 0;
  if (EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          bytesOf(tagCopy)) != 1 ||
      EVP_DecryptFinal_ex(ctx->get(), bytesOf(out) + cipher.size(), &tail) != 1) {
    return fail("decryption failed: wrong key or data was altered");
  }
  return {};
}

}  // namespace backend
}  // namespace otx::crypto
