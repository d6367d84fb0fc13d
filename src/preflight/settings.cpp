/*
 * Builds PreflightOptions from its defaults, then lets each environment variable replace one
 * field. Lists are split on commas and trimmed, role minimums must be exactly three whole numbers
 * from 0 to 1,000,000, and times and concurrency go through the platform helpers with their
 * bounds. A value that cannot be read leaves the default in place; for lists and minimums a
 * warning names the variable.
 */
#include "preflight/settings.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <optional>

#include "platform/env.h"
#include "platform/env_settings.h"

namespace otx::preflight {
namespace {

// Only spaces and tabs are trimmed; text that is all blanks gives an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> items(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Looping while start <= size reads the text after the last comma too, and empty items are
  // dropped, so " rhel 9 , ubuntu 24.04,, " gives {"rhel 9", "ubuntu 24.04"}.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (auto item = trimmed(std::string_view(text).substr(start, comma - start)); !item.empty()) {
      out.push_back(std::move(item));
    }
    start = comma + 1;
  }
  return out;
}

std::optional<long long> wholeNumber(const std::string& text, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  // from_chars must consume the whole text, so "8x" stops early and is refused. It skips no blanks
  // and accepts no plus sign, which is why items trims first; "-1" is refused by the min check.
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

void overrideList(std::vector<std::string>& value, const char* name) {
  auto text = platform::getEnv(name);
  if (!text || text->empty()) return;
  auto list = items(*text);
  // A value made only of commas and blanks, such as " , ", names nothing and keeps the default.
  if (list.empty()) {
    spdlog::warn("{} names nothing; the defaults are kept", name);
    return;
  }
  value = std::move(list);
}

std::string minimumText(const RoleMinimum& m) {
  return std::to_string(m.cores) + "," + std::to_string(m.memoryGiB) + "," + std::to_string(m.diskGiB);
}

void overrideMinimum(RoleMinimum& value, const char* name) {
  auto text = platform::getEnv(name);
  if (!text || text->empty()) return;
  const auto parts = items(*text);
  std::optional<long long> numbers[3];
  // The parts are read only when there are exactly three. "8,16" leaves every number empty, and
  // the warning shows the minimum still in force, such as 2,4,20 for the compiler.
  for (std::size_t i = 0; i < 3 && parts.size() == 3; ++i) numbers[i] = wholeNumber(parts[i], 0, 1'000'000);
  if (parts.size() != 3 || !numbers[0] || !numbers[1] || !numbers[2]) {
    spdlog::warn("{} must be three whole numbers, cores,memory GiB,disk GiB (as 4,8,40); using {}", name,
                 minimumText(value));
    return;
  }
  // The 1,000,000 bound keeps each cast within int.
  value = {static_cast<int>(*numbers[0]), static_cast<int>(*numbers[1]), static_cast<int>(*numbers[2])};
}

// A time limit in milliseconds, set in whole seconds.
void overrideLimit(std::chrono::milliseconds& value, const char* name, std::int64_t max) {
  // The limit is cut to whole seconds for the helper and stored back as milliseconds, so a setting
  // of 2 becomes 2000 ms.
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value);
  platform::overrideSeconds(seconds, name, 1, max);
  value = seconds;
}

}  // namespace

PreflightOptions preflightSettings() {
  PreflightOptions options;
  Requirements& r = options.requirements;
  overrideList(r.platforms, "OTX_PREFLIGHT_PLATFORMS");
  overrideList(r.architectures, "OTX_PREFLIGHT_ARCHITECTURES");
  overrideList(r.installPaths, "OTX_PREFLIGHT_INSTALL_PATHS");
  overrideMinimum(r.primary, "OTX_PREFLIGHT_PRIMARY");
  overrideMinimum(r.replica, "OTX_PREFLIGHT_REPLICA");
  overrideMinimum(r.database, "OTX_PREFLIGHT_DATABASE");
  overrideMinimum(r.compiler, "OTX_PREFLIGHT_COMPILER");
  overrideMinimum(r.largePrimary, "OTX_PREFLIGHT_LARGE_PRIMARY");
  overrideMinimum(r.largeDatabase, "OTX_PREFLIGHT_LARGE_DATABASE");
  platform::overrideSeconds(r.maxClockSkew, "OTX_PREFLIGHT_MAX_CLOCK_SKEW", 0, 86400);
  overrideLimit(options.connectTimeout, "OTX_PREFLIGHT_CONNECT_TIMEOUT", 600);
  overrideLimit(options.commandTimeout, "OTX_PREFLIGHT_COMMAND_TIMEOUT", 3600);
  // Concurrency is widened for the helper and narrowed back; the range 1 to 256 keeps it positive
  // through both casts.
  auto concurrency = static_cast<std::int64_t>(options.concurrency);
  platform::overrideNumber(concurrency, "OTX_PREFLIGHT_CONCURRENCY", 1, 256);
  options.concurrency = static_cast<std::size_t>(concurrency);
  return options;
}

}  // namespace otx::preflight
