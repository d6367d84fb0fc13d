#pragma once
// Cryptographic helpers on the system's cryptography (OpenSSL, or CNG on
// Windows): secure random bytes, base64, and AES-256-GCM authenticated
// encryption.
//
// Sealed layout: nonce (12 bytes) || ciphertext (same length as the plain
// text) || tag (16 bytes). The nonce is fresh random for every seal.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::crypto {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

// Sets the cryptography up for this program's use; call once at start.
void initialise();

// `count` bytes from the operating system's secure generator.
Result<std::string> randomBytes(std::size_t count);

// Standard base64 with padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// Refuses text that is not standard padded base64 (white space included).
Result<std::string> base64Decode(std::string_view text);

// `key` must be kKeySize bytes. `associated` is authenticated, not encrypted.
Result<std::string> sealAesGcm(std::string_view key, std::string_view plain,
                               std::string_view associated = {});
// Fails when the key, the data or the associated data do not match.
Result<std::string> openAesGcm(std::string_view key, std::string_view sealed,
                               std::string_view associated = {});

// Loads the system's OpenSSL configuration (its TLS policy above all) once.
// The program starts OpenSSL without it, since hashing, sealing and random
// bytes do not depend on it; a TLS connection does, so call this before one.
void loadSystemConfig();

}  // namespace otx::crypto
