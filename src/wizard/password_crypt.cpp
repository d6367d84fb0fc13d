/*
 * Seals and opens the session record's SSH password with AES-GCM under a key from a KeySource.
 * userSessionKey reads or creates "session.key" in the user's secret folder. The sealed bytes are
 * stored as base64, and decryptPassword reverses the steps.
 */
#include "wizard/password_crypt.h"

#include "base/crypto.h"
#include "platform/user_secret.h"

namespace otx::wizard {

KeySource userSessionKey() {
  // The returned source fetches the key anew on every call instead of holding it.
  return []() -> Result<std::string> {
    auto folder = platform::userSecretFolder();
    if (!folder) return failWrap("failed to get the session key", folder.error());
    auto key = platform::userSecret(*folder, "session.key", crypto::kKeySize);
    if (!key) return failWrap("failed to get the session key", key.error());
    return key;
  };
}

Result<std::string> encryptPassword(std::string_view plain, const KeySource& key) {
  auto k = key();
  // A key failure is passed on unwrapped, so its own message reaches the caller.
  if (!k) return fail(k.error());
  auto sealed = crypto::sealAesGcm(*k, plain);  // a fresh random nonce leads
  if (!sealed) return failWrap("failed to seal password", sealed.error());
  return crypto::base64Encode(*sealed);
}

Result<std::string> decryptPassword(std::string_view text, const KeySource& key) {
  // Bad base64 fails here, before the key source is ever called.
  auto data = crypto::base64Decode(text);
  if (!data) return failWrap("failed to decode password", data.error());
  auto k = key();
  if (!k) return fail(k.error());
  // Data shorter than a nonce cannot hold one, so it is rejected before opening is tried.
  if (data->size() < crypto::kNonceSize) return fail("invalid encrypted data");
  auto plain = crypto::openAesGcm(*k, *data);
  if (!plain) return failWrap("failed to open cipher", plain.error());
  return plain;
}

}  // namespace otx::wizard
