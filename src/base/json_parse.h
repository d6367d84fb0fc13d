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

// Parses `text` after checkJsonDepth(). A text that means two things is
// refused: an object holding a key twice, at any depth ("the key
// \"hosts.version\" appears twice"), and a NUL byte (the parser would stop
// there and leave the rest unread). A text in UTF-16 or UTF-32, told by its
// byte-order mark or by the NUL bytes of its first characters, is named as
// such ("the file is UTF-16 (little-endian): save it as UTF-8").
// Errors name where the problem is, as a path of keys and indexes
// ("hosts[2].name", ASCII only), and never quote a value of the input: it may
// be a secret. "the number at \"console_password\" is out of range".
Result<nlohmann::json> parseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace otx
