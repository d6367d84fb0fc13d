#pragma once
// One top-level value of a JSON object, as text.

#include <string>
#include <string_view>

#include "base/error.h"

namespace otx::runner {

extern const Error kJsonValueNotFound;  // "JSON value not found"
extern const Error kInvalidJson;        // "invalid JSON"

// The value of `key` in the JSON object `document`: a text value as it is,
// any other value in its compact JSON form (42, true, ["a","b"]). A missing
// key or a null value gives kJsonValueNotFound; a document that is not a JSON
// object gives kInvalidJson, and the decoder's reason is logged at error level.
Result<std::string> getJsonValue(std::string_view document, std::string_view key);

}  // namespace otx::runner
