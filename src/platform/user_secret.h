#pragma once
// A random secret kept for the current user of this machine, created on first
// use. Whoever can read a file the secret protects still cannot read the
// secret: POSIX keeps it in a file only its owner may read, in a folder only
// its owner may enter; Windows seals it with the user's data protection.

#include <cstddef>
#include <string>

#include "base/error.h"

namespace otx::platform {

// The folder that holds the user's secrets: "$XDG_CONFIG_HOME/otx" or
// "$HOME/.config/otx" (POSIX), "%LOCALAPPDATA%\OTX" (Windows).
Result<std::string> userSecretFolder();

// The secret named `name` in `folder`, exactly `size` bytes, created with
// fresh random bytes when absent. Refuses a file that is not a regular file
// of the current user readable by nobody else, or of another size.
Result<std::string> userSecret(const std::string& folder, const std::string& name, std::size_t size);

}  // namespace otx::platform
