/*
 * Checks fromEnvironment: the text overrides with the signature name and address derived from
 * them, the bare-name rule for the package, and the four download limits over unset, valid and
 * malformed values.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "runner/sarvik_settings.h"
#include "runner/sarvik_test_servers.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

TEST(SarvikSettingsTest, EnvironmentOverridesDefaults) {
  ScopedEnv url("OTX_SARVIK_DOWNLOAD_URL", "https://127.0.0.1:9/p.tar.gz");
  ScopedEnv keyring("OTX_SARVIK_KEYRING", "/tmp/k.gpg");
  ScopedEnv prefix("OTX_SARVIK_PREFIX", "/tmp/prefix");
  ScopedEnv bin("OTX_SARVIK_BIN_DIR", "/tmp/bin");
  ScopedEnv ca("OTX_CA_BUNDLE", "/tmp/ca.pem");
  ScopedEnv package("OTX_SARVIK_PACKAGE", "other.tar.gz");
  const auto s = SarvikSettings::fromEnvironment();
  EXPECT_EQ(s.downloadUrl, "https://127.0.0.1:9/p.tar.gz");
  // The signature address and name follow the overridden values.
  EXPECT_EQ(s.signatureUrl(), "https://127.0.0.1:9/p.tar.gz.sig");
  EXPECT_EQ(s.keyring, "/tmp/k.gpg");
  EXPECT_EQ(s.installPrefix, "/tmp/prefix");
  EXPECT_EQ(s.binDir, "/tmp/bin");
  EXPECT_EQ(s.caBundle, "/tmp/ca.pem");
  EXPECT_EQ(s.packageName, "other.tar.gz");
  EXPECT_EQ(s.signatureName(), "other.tar.gz.sig");
}

TEST(SarvikSettingsTest, PackageNameMustStayInTheWorkingDirectory) {
  std::string fallback;
  {
    // The fallback is read with the variable unset, so it is the platform default.
    ScopedEnv unset("OTX_SARVIK_PACKAGE", std::nullopt);
    fallback = SarvikSettings::fromEnvironment().packageName;
  }
  // In turn a parent escape, an absolute path, ".." and a backslash; each must keep the fallback.
  for (const char* name : {"../evil.tar.gz", "/tmp/x.tar.gz", "..", "a\\b"}) {
    ScopedEnv package("OTX_SARVIK_PACKAGE", name);
    EXPECT_EQ(SarvikSettings::fromEnvironment().packageName, fallback) << name;
  }
}

TEST(SarvikSettingsTest, DownloadLimitsComeFromTheEnvironmentWithSaneDefaults) {
  const char* names[] = {"OTX_SARVIK_DOWNLOAD_MAX_BYTES", "OTX_SARVIK_DOWNLOAD_MIN_SPEED",
                         "OTX_SARVIK_DOWNLOAD_SLOW_SECONDS", "OTX_SARVIK_DOWNLOAD_TIMEOUT"};
  struct Case {
    const char* what;
    std::array<const char*, 4> values;  // nullptr: unset
    DownloadLimits expected;
  };
  const DownloadLimits defaults{};
  // Rejected values: 0 is below the minimum for the size cap and the slow window, -1 is below 0,
  // "1e3" and "12abc" are not whole numbers, " 5" has a leading blank, 20 digits overflow, and
  // 1000000001 exceeds the seconds maximum by one.
  const Case cases[] = {
      {"unset", {nullptr, nullptr, nullptr, nullptr}, defaults},
      {"tiny, as tests set them", {"1024", "100", "1", "3"},
       {.maxBytes = 1024, .minBytesPerSecond = 100, .slowWindow = std::chrono::seconds(1),
        .deadline = std::chrono::seconds(3)}},
      {"checks turned off", {nullptr, "0", nullptr, "0"},
       {.maxBytes = defaults.maxBytes, .minBytesPerSecond = 0, .slowWindow = defaults.slowWindow,
        .deadline = std::chrono::seconds(0)}},
      {"not whole numbers or out of range keep the defaults", {"0", "-1", "0", "1e3"}, defaults},
      {"more junk", {"12abc", " 5", "99999999999999999999", "1000000001"}, defaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<ScopedEnv>> env;
    // All four names are set or explicitly unset in every case, so no value from an earlier case
    // or from the outer environment leaks in.
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      env.push_back(std::make_unique<ScopedEnv>(
          names[i], c.values[i] ? std::optional<std::string>(c.values[i]) : std::nullopt));
    }
    const auto limits = SarvikSettings::fromEnvironment().downloadLimits;
    EXPECT_EQ(limits.maxBytes, c.expected.maxBytes);
    EXPECT_EQ(limits.minBytesPerSecond, c.expected.minBytesPerSecond);
    EXPECT_EQ(limits.slowWindow, c.expected.slowWindow);
    EXPECT_EQ(limits.deadline, c.expected.deadline);
  }
  // 4 << 30 is 4294967296 bytes, the 4 GiB default cap.
  EXPECT_EQ(defaults.maxBytes, std::int64_t{4} << 30);
}

}  // namespace
}  // namespace otx::runner
