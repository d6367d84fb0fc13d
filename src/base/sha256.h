#pragma once
// SHA-256 digests as 64 lower-case hex digits.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx {

// Streams the file in 64 KiB chunks. Errors: "failed to open file <path>: ..."
// and "failed to copy file contents to hash <path>: ...".
Result<std::string> sha256File(const std::filesystem::path& path);

std::string sha256Hex(std::string_view bytes);

}  // namespace otx
