/*
 * Provides the CNG side of base/crypto.h and its backend: random bytes from the system-preferred
 * generator, base64 through CryptBinaryToStringA and CryptStringToBinaryA, and AES-GCM through one
 * process-wide provider handle. Each seal or open builds a key object from the raw key bytes,
 * fills an authenticated-cipher info block pointing at the nonce, the associated data and the tag
 * buffer, and makes a single BCryptEncrypt or BCryptDecrypt call. The key object is destroyed when
 * that call returns.
 */
#include <windows.h>
// windows.h first: bcrypt.h and wincrypt.h need its types.
#include <bcrypt.h>
#include <wincrypt.h>

#include <climits>
#include <memory>

#include "base/crypto.h"
#include "base/crypto_backend.h"

namespace otx::crypto {
namespace {

PUCHAR bytesOf(std::string_view s) { return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data())); }
PUCHAR bytesOf(char* s) { return reinterpret_cast<PUCHAR>(s); }

// BCRYPT_KEY_HANDLE is a plain pointer, so a unique_ptr of void with this deleter destroys the key
// on every return path of gcmSeal and gcmOpen.
struct KeyClose {
  void operator()(void* key) const { BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(key)); }
};
using Key = std::unique_ptr<void, KeyClose>;

// The AES provider in GCM mode, opened once for the life of the process.
Result<BCRYPT_ALG_HANDLE> aesGcmProvider() {
  // A function-local static is initialised once even with concurrent callers; a failed open stays
  // null for the rest of the process, so every later call reports the same failure.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_AES_ALGORITHM, nullptr, 0))) return opened;
    auto* mode = const_cast<PUCHAR>(reinterpret_cast<const UCHAR*>(BCRYPT_CHAIN_MODE_GCM));
    // The size passed is that of the wide string constant, its terminating NUL included.
    if (!BCRYPT_SUCCESS(BCryptSetProperty(opened, BCRYPT_CHAINING_MODE, mode,
                                          sizeof(BCRYPT_CHAIN_MODE_GCM), 0))) {
      BCryptCloseAlgorithmProvider(opened, 0);
      opened = nullptr;
    }
    return opened;
  }();
  if (provider == nullptr) return fail("AES-256-GCM is not available from the system");
  return provider;
}

Result<Key> gcmKey(std::string_view key) {
  auto provider = aesGcmProvider();
  if (!provider) return fail(provider.error());
  BCRYPT_KEY_HANDLE handle = nullptr;
  // The null key-object buffer and zero length let CNG allocate the key object itself.
  if (!BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(*provider, &handle, nullptr, 0, bytesOf(key),
                                                 static_cast<ULONG>(key.size()), 0))) {
    return fail("cipher initialisation failed");
  }
  return Key(handle);
}

BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO modeInfo(std::string_view nonce, std::string_view associated,
                                               PUCHAR tag) {
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  info.pbNonce = bytesOf(nonce);
  info.cbNonce = static_cast<ULONG>(nonce.size());
  info.pbAuthData = associated.empty() ? nullptr : bytesOf(associated);
  info.cbAuthData = static_cast<ULONG>(associated.size());
  // When sealing, this is where the computed tag is written; when opening, it is the tag to
  // verify.
  info.pbTag = tag;
  info.cbTag = static_cast<ULONG>(kTagSize);
  return info;
}

}  // namespace

// Nothing to set up here: the AES provider opens on first use in aesGcmProvider.
void initialise() {}

// WinHTTP applies the system's TLS settings by itself.
void loadSystemConfig() {}

Result<std::string> randomBytes(std::size_t count) {
  std::string out(count, '\0');
  // The API takes a ULONG count, so larger requests are refused before the cast.
  if (count > ULONG_MAX) return fail("too many random bytes requested");
  if (count > 0 && !BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytesOf(out.data()), static_cast<ULONG>(count),
                                                   BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return fail("secure random generator failed");
  }
  return out;
}

std::string base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD size = 0;
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  const auto length = static_cast<DWORD>(bytes.size());
  // The first call, with no buffer, only reports the size needed, terminating NUL included: "foo"
  // needs 5 for "Zm9v".
  if (!CryptBinaryToStringA(data, length, flags, nullptr, &size)) throw std::bad_alloc();
  std::string out(size, '\0');
  if (!CryptBinaryToStringA(data, length, flags, out.data(), &size)) throw std::bad_alloc();
  out.resize(size);  // the count written leaves out the terminating NUL
  while (!out.empty() && (out.back() == '\0' || out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return out;
}

namespace backend {

Result<std::string> decodeBase64(std::string_view text) {
  DWORD size = static_cast<DWORD>(text.size());
  std::string out(3 * text.size() / 4, '\0');
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            reinterpret_cast<BYTE*>(out.data()), &size, nullptr, nullptr)) {
    return fail("invalid base64");
  }
  // On success size holds the count of bytes actually decoded.
  out.resize(size);
  return out;
}

Status gcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
               std::string_view associated, char* out) {
  auto handle = gcmKey(key);
  if (!handle) return fail(handle.error());
  // The tag is written right after the cipher text in `out`, giving the cipher-then-tag layout of
  // the backend header.
  auto info = modeInfo(nonce, associated, bytesOf(out + plain.size()));
  ULONG written = 0;
  if (!BCRYPT_SUCCESS(BCryptEncrypt(static_cast<BCRYPT_KEY_HANDLE>(handle->get()), bytesOf(plain),
                                    static_cast<ULONG>(plain.size()), &info, nullptr, 0, bytesOf(out),
                                    static_cast<ULONG>(plain.size()), &written, 0))) {
    return fail("encryption failed");
  }
  return {};
}

Status gcmOpen(std::string_view key, std::string_view nonce, std::string_view cipher,
               std::string_view tag, std::string_view associated, char* out) {
  auto handle = gcmKey(key);
  if (!handle) return fail(handle.error());
  auto info = modeInfo(nonce, associated, bytesOf(tag));
  ULONG written = 0;
  if (!BCRYPT_SUCCESS(BCryptDecrypt(static_cast<BCRYPT_KEY_HANDLE>(handle->get()), bytesOf(cipher),
                                    static_cast<ULONG>(cipher.size()), &info, nullptr, 0, bytesOf(out),
                                    static_cast<ULONG>(cipher.size()), &written, 0))) {
    // A tag that does not verify and any other failure of the call are reported alike.
    return fail("decryption failed: wrong key or data was altered");
  }
  return {};
}

}  // namespace backend
}  // namespace otx::crypto
