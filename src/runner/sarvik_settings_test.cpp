#include <gtest/gtest.h>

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
    ScopedEnv unset("OTX_SARVIK_PACKAGE", std::nullopt);
    fallback = SarvikSettings::fromEnvironment().packageName;
  }
  for (const char* name : {"../evil.tar.gz", "/tmp/x.tar.gz", "..", "a\\b"}) {
    ScopedEnv package("OTX_SARVIK_PACKAGE", name);
    EXPECT_EQ(SarvikSettings::fromEnvironment().packageName, fallback) << name;
  }
}

}  // namespace
}  // namespace otx::runner
