/*
 * Applies environment overrides to settings that already hold their defaults. Each function leaves
 * the value untouched when the variable is unset or empty. overrideSeconds reuses the range check
 * and warning of overrideNumber.
 */
#include "platform/env_settings.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include "platform/env.h"

namespace otx::platform {

void overrideText(std::string& value, const char* name) {
  // An empty value, such as "NAME=" in .env, does not blank out the default.
  if (auto v = getEnv(name); v && !v->empty()) value = *v;
}

void overrideNumber(std::int64_t& value, const char* name, std::int64_t min, std::int64_t max) {
  auto v = getEnv(name);
  if (!v || v->empty()) return;
  std::int64_t parsed = 0;
  const char* end = v->data() + v->size();
  // The whole text must parse, so "12abc" stops at 'a' and is refused; from_chars also refuses
  // leading spaces and a '+'.
  const auto [stop, ec] = std::from_chars(v->data(), end, parsed);
  if (ec != std::errc() || stop != end || parsed < min || parsed > max) {
    // The warning reports the current value, so with a default of 1024 and min 0, "-5" logs "using
    // 1024".
    spdlog::warn("{} must be a whole number from {} to {}; using {}", name, min, max, value);
    return;
  }
  value = parsed;
}

void overrideSeconds(std::chrono::seconds& value, const char* name, std::int64_t min, std::int64_t max) {
  // When the variable is unset, the count goes through unchanged and the duration is rebuilt with
  // the same value.
  std::int64_t seconds = value.count();
  overrideNumber(seconds, name, min, max);
  value = std::chrono::seconds(seconds);
}

}  // namespace otx::platform
