#pragma once
// The SSH password in the session record. Text form: standard base64 of the
// 12-byte nonce followed by the AES-256-GCM sealed data (cipher text and the
// 16-byte tag). The key is a random per-user secret (platform/user_secret.h),
// so only the same user on the same machine can open what was sealed, and a
// reader of the record alone cannot recompute the key.

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::wizard {

// Gives the 32-byte key, or why it cannot.
using KeySource = std::function<Result<std::string>()>;

// The current user's session key, created on first use.
KeySource userSessionKey();

Result<std::string> encryptPassword(std::string_view plain, const KeySource& key);
// Errors: "failed to decode password: ...", "invalid encrypted data",
// "failed to open cipher: ..." (wrong key or altered data), or the key's own.
Result<std::string> decryptPassword(std::string_view text, const KeySource& key);

}  // namespace otx::wizard
