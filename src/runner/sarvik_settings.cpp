/*
 * Builds runner settings from platform defaults and then lets environment variables override each
 * one. The package name is accepted only as a bare file name. The numeric limits go through
 * range-checked helpers that keep the default when a value is bad.
 */
#include "runner/sarvik_settings.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdint>

#include "platform/env_settings.h"

namespace otx::runner {
namespace {

// Rejects "", ".", ".." and any name containing '/', '\\' or ':', such as "../x" or "a\\b".
bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

// Longer than anyone waits, short enough to count in nanoseconds.
constexpr std::int64_t kMaxSeconds = 1'000'000'000;

}  // namespace

SarvikSettings SarvikSettings::fromEnvironment() {
  const auto d = platform::runnerInstallDefaults();
  SarvikSettings s{d.packageName, d.downloadUrl, d.docsUrl, d.keyring, d.signer,
                   d.installPrefix, d.binDir, "", {}};
  std::string package = s.packageName;
  platform::overrideText(package, "OTX_SARVIK_PACKAGE");
  if (isBareFileName(package)) {
    s.packageName = package;
  } else {
    spdlog::warn("OTX_SARVIK_PACKAGE must be a bare file name; using {}", s.packageName);
  }
  platform::overrideText(s.downloadUrl, "OTX_SARVIK_DOWNLOAD_URL");
  platform::overrideText(s.docsUrl, "OTX_SARVIK_DOCS_URL");
  platform::overrideText(s.keyring, "OTX_SARVIK_KEYRING");
  platform::overrideText(s.signer, "OTX_SARVIK_SIGNER");
  platform::overrideText(s.installPrefix, "OTX_SARVIK_PREFIX");
  platform::overrideText(s.binDir, "OTX_SARVIK_BIN_DIR");
  platform::overrideText(s.caBundle, "OTX_CA_BUNDLE");
  DownloadLimits& limits = s.downloadLimits;
  // The last argument is the smallest value accepted: the cap must be at least 1 byte, while a
  // speed of 0 is allowed and turns the floor off.
  platform::overrideNumber(limits.maxBytes, "OTX_SARVIK_DOWNLOAD_MAX_BYTES", 1);
  platform::overrideNumber(limits.minBytesPerSecond, "OTX_SARVIK_DOWNLOAD_MIN_SPEED", 0);
  // The slow window must be at least 1 second; a timeout of 0 is allowed and means none.
  platform::overrideSeconds(limits.slowWindow, "OTX_SARVIK_DOWNLOAD_SLOW_SECONDS", 1, kMaxSeconds);
  platform::overrideSeconds(limits.deadline, "OTX_SARVIK_DOWNLOAD_TIMEOUT", 0, kMaxSeconds);
  return s;
}

}  // namespace otx::runner
