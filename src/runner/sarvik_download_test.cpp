#include <gtest/gtest.h>

#include <fstream>

#include "runner/sarvik_package.h"
#include "runner/sarvik_settings.h"
#include "runner/sarvik_test_servers.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

class PackageDownloadTest : public ::testing::Test {
 protected:
  SarvikSettings settingsFor(const std::string& urlPath) const {
    SarvikSettings s = server.settingsFor(urlPath);
    return s;
  }
  static std::string original() { return readFile(packageFixture().www / packageFixture().packageName); }

  NoProxies noProxies;
  TempWorkdir work;
  HttpsServer server{work.path()};
};

struct FailureCase {
  const char* name;
  std::string urlPath;
  const char* errorPart;
};

// Every failed download leaves nothing under the package's name, no signature
// and no empty .part that a later attempt could take for a real one.
TEST_F(PackageDownloadTest, FailedDownloadsLeaveNoPackage) {
  const std::vector<FailureCase> cases = {
      {"tampered package", "tampered.tar.gz", "signature check failed"},
      {"signed by a key outside the keyring", "foreign.tar.gz", "signature check failed"},
      {"no signature beside it", "unsigned.tar.gz", "error downloading the signature"},
      {"HTTP 404", "missing.tar.gz", "404"},
      {"redirect to plain http", "redirect-http/tolvane-sarvik-x64-latest.tar.gz", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto download = preparePackageDownload(settingsFor(c.urlPath));
    ASSERT_TRUE(download.has_value());
    auto result = (*download)->run();
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().message().find(c.errorPart), std::string::npos) << result.error().message();
    EXPECT_FALSE(fs::exists(packageFixture().packageName));
    EXPECT_FALSE(fs::exists(packageFixture().packageName + ".sig"));
    EXPECT_FALSE(fs::exists(packageFixture().packageName + ".part"));
  }
}

TEST_F(PackageDownloadTest, RefusesUnverifiableConnections) {
  auto noCa = settingsFor(packageFixture().packageName);
  noCa.caBundle.clear();  // the test certificate is in no system store
  auto refused = settingsFor(packageFixture().packageName);
  refused.downloadUrl = "https://127.0.0.1:1/" + packageFixture().packageName;
  auto plain = settingsFor(packageFixture().packageName);
  plain.downloadUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/x.tar.gz";

  for (const auto& s : {noCa, refused}) {
    auto download = preparePackageDownload(s);
    ASSERT_TRUE(download.has_value());
    EXPECT_FALSE((*download)->run().has_value());
    EXPECT_FALSE(packageExists(s));
  }
  EXPECT_FALSE(preparePackageDownload(plain).has_value());
}

TEST_F(PackageDownloadTest, VerifiedPackageIsKeptWithItsSignature) {
  auto settings = settingsFor(packageFixture().packageName);
  auto download = preparePackageDownload(settings);
  ASSERT_TRUE(download.has_value());
  auto result = (*download)->run();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(readFile(settings.packageName), original());
  EXPECT_TRUE(fs::exists(settings.signatureName()));
  EXPECT_FALSE(fs::exists(settings.packageName + ".part"));
  const auto p = (*download)->progress();
  EXPECT_EQ(p.total, static_cast<std::int64_t>(original().size()));
  EXPECT_DOUBLE_EQ(p.fraction(), 1.0);

  // Found again later, it passes the check and stays.
  EXPECT_TRUE(checkExistingPackage(settings).has_value());
  EXPECT_TRUE(packageExists(settings));
}

TEST_F(PackageDownloadTest, PlantedThingsInPlaceOfThePartOrThePackageAreNeverWrittenThrough) {
  const fs::path outsideDir = work.path().parent_path() / (work.path().filename().string() + "-outside");
  fs::create_directories(outsideDir);
  const fs::path outside = outsideDir / "file";
  const auto settings = settingsFor(packageFixture().packageName);
  const std::string names[] = {settings.packageName + ".part", settings.packageName};
  for (const auto& name : names) {
    for (const char* kind : {"dangling link", "link to a file"}) {
      SCOPED_TRACE(name + " as a " + kind);
      std::ofstream(outside) << "outside content";
      fs::remove(name);
      fs::remove(settings.packageName + ".part");
      if (std::string(kind) == "dangling link") {
        fs::create_symlink(outsideDir / "never-created", name);
      } else {
        fs::create_symlink(outside, name);
      }
      auto download = preparePackageDownload(settings);
      ASSERT_TRUE(download.has_value());
      auto result = (*download)->run();
      ASSERT_TRUE(result.has_value()) << result.error().message();
      EXPECT_FALSE(fs::is_symlink(settings.packageName)) << "the package is a file of its own";
      EXPECT_EQ(readFile(settings.packageName), original());
      EXPECT_EQ(readFile(outside), "outside content");
      EXPECT_FALSE(fs::exists(outsideDir / "never-created"));
    }
  }
  fs::remove_all(outsideDir);
}

TEST_F(PackageDownloadTest, ServerStoppingHalfwayIsResumedByTheNextAttempt) {
  auto cut = preparePackageDownload(settingsFor("cut/" + packageFixture().packageName));
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE((*cut)->run().has_value());
  const auto part = packageFixture().packageName + ".part";
  ASSERT_TRUE(fs::exists(part));
  const auto half = static_cast<std::int64_t>(fs::file_size(part));
  ASSERT_GT(half, 0);
  EXPECT_FALSE(fs::exists(packageFixture().packageName));

  auto again = preparePackageDownload(settingsFor(packageFixture().packageName));
  ASSERT_TRUE(again.has_value());
  auto result = (*again)->run();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(readFile(packageFixture().packageName), original());
  const auto p = (*again)->progress();
  EXPECT_EQ(p.resumed, half);
  EXPECT_EQ(p.transferred + p.resumed, p.total);
  EXPECT_NE(server.log().find("range=bytes=" + std::to_string(half) + "-"), std::string::npos);
}

TEST_F(PackageDownloadTest, ExistingPackageFailingTheCheckIsDeleted) {
  auto settings = settingsFor(packageFixture().packageName);
  fs::copy_file(packageFixture().www / "tampered.tar.gz", settings.packageName);
  fs::copy_file(packageFixture().www / "tampered.tar.gz.sig", settings.signatureName());
  EXPECT_FALSE(checkExistingPackage(settings).has_value());
  EXPECT_FALSE(fs::exists(settings.packageName));
  EXPECT_FALSE(fs::exists(settings.signatureName()));

  // A package without its signature is refused too.
  fs::copy_file(packageFixture().www / settings.packageName, settings.packageName);
  EXPECT_FALSE(checkExistingPackage(settings).has_value());
  EXPECT_FALSE(fs::exists(settings.packageName));
}

TEST_F(PackageDownloadTest, ProxyFromTheEnvironmentCarriesTheDownload) {
  BackgroundServer proxy("connect_proxy.py", {}, work.path());
  ScopedEnv viaProxy("https_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  auto download = preparePackageDownload(settingsFor(packageFixture().packageName));
  ASSERT_TRUE(download.has_value());
  auto result = (*download)->run();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  const auto seen = proxy.log();
  EXPECT_NE(seen.find("CONNECT 127.0.0.1:" + std::to_string(server.port())), std::string::npos) << seen;
}

TEST(DownloadProgressTest, FractionCountsResumedBytes) {
  EXPECT_DOUBLE_EQ((DownloadProgress{25, 25, 100}).fraction(), 0.5);
  EXPECT_DOUBLE_EQ((DownloadProgress{10, 0, 0}).fraction(), 0.0);  // total unknown
}

}  // namespace
}  // namespace otx::runner
