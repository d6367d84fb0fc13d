#pragma once
// Helpers that work on JSON as text, keeping every byte they do not change.

#include <exception>
#include <string>
#include <string_view>

#include "base/error.h"

namespace otx {

// Validates `text` as a JSON object and removes white space outside strings.
// Key order and string bytes (escapes, non-ASCII) stay exactly as written.
// Error: the parser's reason, or "not a JSON object".
Result<std::string> compactJsonObject(std::string_view text);

// The JSON library's error text without its "[json.exception...]" tag and
// without the excerpt of the input it last read: that excerpt may be part of a
// password, and error texts reach the log.
std::string jsonErrorReason(const std::exception& e);

// Replaces the value of every member named `key` (at any depth), whatever its
// kind (a list or an object whole), with `mask` written as a JSON string,
// leaving every other byte as written.
// Works on invalid or truncated JSON without failing: what cannot be
// recognised is left alone.
std::string maskJsonField(std::string_view text, std::string_view key, std::string_view mask);

}  // namespace otx
