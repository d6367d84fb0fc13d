#pragma once
// The system cryptography behind base/crypto.h: OpenSSL (crypto_posix.cpp)
// or CNG (crypto_windows.cpp). Callers use base/crypto.h; the framing, the
// checks of sizes and of the base64 form live in crypto.cpp, once.

#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::crypto::backend {

// Decodes text already checked to be padded standard base64, not empty.
Result<std::string> decodeBase64(std::string_view text);

// AES-256-GCM with a 12-byte nonce; `out` receives cipher text then the
// 16-byte tag. Sizes are checked by the caller.
Status gcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
               std::string_view associated, char* out);
// Writes the plain text to `out`; fails when the tag does not verify.
Status gcmOpen(std::string_view key, std::string_view nonce, std::string_view cipher,
               std::string_view tag, std::string_view associated, char* out);

}  // namespace otx::crypto::backend
