#pragma once
// The publisher check of a downloaded installer package: a real signature
// verification that is never skipped.
//
// Linux: `package` is verified against the detached OpenPGP signature
// `signature` with gpgv and the maker's keyring `check.keyring` only; the
// user's own keyrings play no part.
// Windows: the package's embedded Authenticode signature is verified by the
// platform and its signer's name must equal `check.signer`; `signature` is
// not used.

#include <string>

#include "base/error.h"

namespace otx::platform {

struct PublisherCheck {
  std::string keyring;  // path of the maker's OpenPGP keyring (Linux)
  std::string signer;   // expected signer's name (Windows)
};

// Succeeds only when the signature is valid and made by the expected
// publisher. The error says why not.
Status verifyPublisher(const std::string& package, const std::string& signature,
                       const PublisherCheck& check);

}  // namespace otx::platform
