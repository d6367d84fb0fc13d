#pragma once
// Whole-file writes that never leave a torn file: the data goes to a new
// temporary file beside the target, created with the final permissions,
// flushed to disk, then moved into place. A process killed at any moment
// leaves the old file or the new one, and at worst a stray temporary file.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::platform {

// "file already exists": a write-once target already holds data.
extern const Error kFileExists;

enum class WriteRule {
  kReplace,    // an existing file is replaced
  kWriteOnce,  // an existing non-empty file is kept (kFileExists); an empty one is replaced
};

// Writes `data` to `path` with `mode` (owner bits only are meaningful on
// Windows). The folder of `path` must exist.
Status writeFileAtomically(const std::string& path, std::string_view data, std::uint32_t mode,
                           WriteRule rule);

}  // namespace otx::platform
