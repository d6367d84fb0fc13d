#include "runner/sarvik_settings.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/env.h"

namespace otx::runner {
namespace {

void override(std::string& value, const char* name) {
  if (auto v = platform::getEnv(name); v && !v->empty()) value = *v;
}

bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

// Longer than anyone waits, short enough to count in nanoseconds.
constexpr std::int64_t kMaxSeconds = 1'000'000'000;

// A whole number from `min` to `max`; anything else keeps `value` and says so.
void overrideNumber(std::int64_t& value, const char* name, std::int64_t min,
                    std::int64_t max = std::numeric_limits<std::int64_t>::max()) {
  auto v = platform::getEnv(name);
  if (!v || v->empty()) return;
  std::int64_t parsed = 0;
  const char* end = v->data() + v->size();
  const auto [stop, ec] = std::from_chars(v->data(), end, parsed);
  if (ec != std::errc() || stop != end || parsed < min || parsed > max) {
    spdlog::warn("{} must be a whole number from {} to {}; using {}", name, min, max, value);
    return;
  }
  value = parsed;
}

void overrideSeconds(std::chrono::seconds& value, const char* name, std::int64_t min) {
  std::int64_t seconds = value.count();
  overrideNumber(seconds, name, min, kMaxSeconds);
  value = std::chrono::seconds(seconds);
}

}  // namespace

SarvikSettings SarvikSettings::fromEnvironment() {
  const auto d = platform::runnerInstallDefaults();
  SarvikSettings s{d.packageName, d.downloadUrl, d.docsUrl, d.keyring, d.signer,
                   d.installPrefix, d.binDir, "", {}};
  std::string package = s.packageName;
  override(package, "OTX_SARVIK_PACKAGE");
  if (isBareFileName(package)) {
    s.packageName = package;
  } else {
    spdlog::warn("OTX_SARVIK_PACKAGE must be a bare file name; using {}", s.packageName);
  }
  override(s.downloadUrl, "OTX_SARVIK_DOWNLOAD_URL");
  override(s.docsUrl, "OTX_SARVIK_DOCS_URL");
  override(s.keyring, "OTX_SARVIK_KEYRING");
  override(s.signer, "OTX_SARVIK_SIGNER");
  override(s.installPrefix, "OTX_SARVIK_PREFIX");
  override(s.binDir, "OTX_SARVIK_BIN_DIR");
  override(s.caBundle, "OTX_CA_BUNDLE");
  DownloadLimits& limits = s.downloadLimits;
  overrideNumber(limits.maxBytes, "OTX_SARVIK_DOWNLOAD_MAX_BYTES", 1);
  overrideNumber(limits.minBytesPerSecond, "OTX_SARVIK_DOWNLOAD_MIN_SPEED", 0);
  overrideSeconds(limits.slowWindow, "OTX_SARVIK_DOWNLOAD_SLOW_SECONDS", 1);
  overrideSeconds(limits.deadline, "OTX_SARVIK_DOWNLOAD_TIMEOUT", 0);
  return s;
}

}  // namespace otx::runner
