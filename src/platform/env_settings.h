#pragma once
// Settings that an environment variable (and so ".env") overrides. A value
// that is set and not empty replaces the default; one that cannot be read is
// refused with a warning naming the variable, and the default is kept.
//
//   std::int64_t limit = 1024;
//   overrideNumber(limit, "OTX_SOME_LIMIT", 0);

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace otx::platform {

void overrideText(std::string& value, const char* name);

// A whole number from `min` to `max`.
void overrideNumber(std::int64_t& value, const char* name, std::int64_t min,
                    std::int64_t max = std::numeric_limits<std::int64_t>::max());

// Whole seconds from `min` to `max`.
void overrideSeconds(std::chrono::seconds& value, const char* name, std::int64_t min, std::int64_t max);

}  // namespace otx::platform
