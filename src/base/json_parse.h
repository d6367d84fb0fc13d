#pragma once
// The one way the program parses JSON it reads: documents from files, the
// runner's results and records. Nesting is limited before the parser runs, so
// a hostile document can exhaust neither the stack (the library parses and
// prints values recursively) nor the time of a caller that walks the value.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

#include "base/error.h"

namespace otx {

// Deeper than any document the program or its runner writes.
inline constexpr std::size_t kMaxJsonDepth = 64;

// "JSON nested deeper than 64 levels" when an array or object opens more than
// `maxDepth` levels deep (strings are skipped, so brackets inside them do not
// count). Invalid JSON otherwise passes: the parser reports it.
Status checkJsonDepth(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// Parses `text` after checkJsonDepth(). Errors carry the parser's reason
// without any excerpt of the input (it may hold a secret).
Result<nlohmann::json> parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace otx
