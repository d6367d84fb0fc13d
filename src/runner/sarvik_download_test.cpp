/*
 * Exercises the package download end to end against a local HTTPS server in a temporary work
 * directory. The tests cover verification failures, refused connections, symlinks planted in place
 * of the files, resuming a cut-off transfer, re-checking an existing package, proxies and size,
 * speed and time limits. Each failure must leave no package, signature or .part behind. The
 * TransferWatch and DownloadProgress arithmetic is also tested on its own, with a clock the test
 * controls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "runner/download_transfer.h"
#include "runner/sarvik_package.h"
#include "runner/sarvik_settings.h"
#include "runner/sarvik_test_servers.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

// Members are built in declaration order, so the work directory exists before the server that
// serves from it, and the server is torn down before the directory.
class PackageDownloadTest : public ::testing::Test {
 protected:
  // Returns a copy of the server's settings for one URL path, so a test can change fields such as
  // limits or the CA bundle.
  SarvikSettings settingsFor(const std::string& urlPath) const {
    SarvikSettings s = server.settingsFor(urlPath);
    return s;
  }
  // The fixture package's bytes as served; downloaded files are compared against this.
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
  // Covers a bad signature, a signature from an unknown key, a missing signature, an HTTP error
  // and a redirect to plain http. Each prepares fine and fails only in run.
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

// noCa and refused fail only when run, the first at certificate checking and the second at
// connecting to port 1. The plain http address is refused already by preparePackageDownload.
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
  // After a whole download with no resume, total is the package size and the fraction is exactly
  // 1.0.
  const auto p = (*download)->progress();
  EXPECT_EQ(p.total, static_cast<std::int64_t>(original().size()));
  EXPECT_DOUBLE_EQ(p.fraction(), 1.0);

  // Found again later, it passes the check and stays.
  EXPECT_TRUE(checkExistingPackage(settings).has_value());
  EXPECT_TRUE(packageExists(settings));
}

TEST_F(PackageDownloadTest, PlantedThingsInPlaceOfThePartOrThePackageAreNeverWrittenThrough) {
  // A sibling of the work directory, so a write through a planted link would land outside it and
  // show up here.
  const fs::path outsideDir = work.path().parent_path() / (work.path().filename().string() + "-outside");
  fs::create_directories(outsideDir);
  const fs::path outside = outsideDir / "file";
  const auto settings = settingsFor(packageFixture().packageName);
  const std::string names[] = {settings.packageName + ".part", settings.packageName};
  for (const auto& name : names) {
    for (const char* kind : {"dangling link", "link to a file"}) {
      SCOPED_TRACE(name + " as a " + kind);
      std::ofstream(outside) << "outside content";
      // Clears what the previous round left: its downloaded package and any .part, before planting
      // the next link.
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
      // The run must replace the link with a regular file, leave the outside file's content
      // unchanged and never create the dangling link's target.
      ASSERT_TRUE(result.has_value()) << result.error().message();
      EXPECT_FALSE(fs::is_symlink(settings.packageName)) << "the package is a file of its own";
      EXPECT_EQ(readFile(settings.packageName), original());
      EXPECT_EQ(readFile(outside), "outside content");
      EXPECT_FALSE(fs::exists(outsideDir / "never-created"));
    }
  }
  // Lies outside the work directory, so its cleanup does not cover it.
  fs::remove_all(outsideDir);
}

// The cut/ path stops partway, leaving a non-empty .part. The next attempt must ask for the rest:
// with half = 5000, the server log shows range=bytes=5000- and resumed + transferred equals total.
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

// A package whose signature fails is deleted with its signature; a package with no signature
// beside it is deleted too.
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
  // Only the environment variable points the download at the local CONNECT proxy, whose log must
  // show a tunnel to the server's port.
  ScopedEnv viaProxy("https_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
  auto download = preparePackageDownload(settingsFor(packageFixture().packageName));
  ASSERT_TRUE(download.has_value());
  auto result = (*download)->run();
  ASSERT_TRUE(result.has_value()) << result.error().message();
  const auto seen = proxy.log();
  EXPECT_NE(seen.find("CONNECT 127.0.0.1:" + std::to_string(server.port())), std::string::npos) << seen;
}

// Runs the download on its own thread and waits for it with a generous
// deadline, so a server that never stops fails the test instead of hanging it.
Status runWithin(Download& download, std::chrono::seconds patience = std::chrono::seconds(60)) {
  download.start();
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!download.complete() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // On timeout the download is cancelled and waited for, so its thread has ended before the
  // download and the work directory go. The timeout message replaces its status.
  if (!download.complete()) {
    download.cancel();
    (void)download.wait();
    return fail("the download was still running after " + std::to_string(patience.count()) + " s");
  }
  return download.wait();
}

struct LimitCase {
  const char* name;
  std::string urlPath;
  DownloadLimits limits;
  const char* reason;
};

// Whatever the server announces or keeps back, the download stops at its
// limits with the reason, and a failed download leaves no .part behind: not
// the bytes it received, nor those an earlier attempt left to resume.
TEST_F(PackageDownloadTest, LimitsStopTheServerWhateverItAnnouncesAndThePartGoes) {
  const std::string name = packageFixture().packageName;
  const std::vector<LimitCase> cases = {
      {"chunked body without a length past the cap", "flood/" + name,
       {.maxBytes = 256 << 10}, "the download passed its size limit of 256 KiB"},
      {"announced length past the cap", name, {.maxBytes = 1000}, "the download passed its size limit of 1000 bytes"},
      {"2 bytes a second", "drip/" + name, {.minBytesPerSecond = 1000, .slowWindow = std::chrono::seconds(1)},
       "the download was slower than 1000 bytes a second for 1 second"},
      {"nothing after the headers", "stall/" + name, {.minBytesPerSecond = 1, .slowWindow = std::chrono::seconds(1)},
       "the download was slower than 1 byte a second for 1 second"},
      {"fast enough, never done", "drip/" + name, {.minBytesPerSecond = 0, .deadline = std::chrono::seconds(2)},
       "the download took longer than its time limit of 2 seconds"},
      {"HTTP error", "missing.tar.gz", {}, "the server answered with HTTP status 404"},
  };
  const std::string part = name + ".part";
  for (const auto& c : cases) {
    // Each case runs twice, the second time over a 100-byte .part from an earlier attempt, so
    // removal must also cover bytes the download did not receive itself.
    for (bool earlierPart : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlierPart ? ", resuming an earlier .part" : ""));
      fs::remove(part);
      if (earlierPart) writeFile(part, original().substr(0, 100));
      auto settings = settingsFor(c.urlPath);
      settings.downloadLimits = c.limits;
      auto download = preparePackageDownload(settings);
      ASSERT_TRUE(download.has_value());
      auto result = runWithin(**download);
      ASSERT_FALSE(result.has_value());
      // The whole message must match, so the limit value and unit shown to the user are checked
      // too.
      EXPECT_EQ(result.error().message(), c.reason);
      EXPECT_FALSE(fs::exists(part));
      EXPECT_FALSE(fs::exists(name));
    }
  }
}

TEST_F(PackageDownloadTest, ChunkedBodyWithinTheCapIsTakenWhole) {
  auto settings = settingsFor("chunked/" + packageFixture().packageName);
  // The cap equals the package size exactly: reaching the cap is allowed, and only passing it
  // stops the download.
  settings.downloadLimits.maxBytes = static_cast<std::int64_t>(original().size());
  auto download = preparePackageDownload(settings);
  ASSERT_TRUE(download.has_value());
  auto result = runWithin(**download);
  ASSERT_TRUE(result.has_value()) << result.error().message();
  EXPECT_EQ(readFile(settings.packageName), original());
  EXPECT_EQ((*download)->progress().transferred, static_cast<std::int64_t>(original().size()));
}

// The watch on its own, on a clock of the test's: the floor is judged over
// whole windows, the deadline from the start of the download.
TEST(TransferWatchTest, SpeedFloorAndDeadline) {
  using transfer::TransferWatch;
  using namespace std::chrono_literals;
  // A default time point serves as the start; each step adds its bytes and then checks at t0 + at.
  const TransferWatch::Clock::time_point t0{};
  struct Step {
    std::chrono::milliseconds at;
    std::int64_t bytes;  // received since the step before
    bool stops;
  };
  struct Case {
    const char* name;
    DownloadLimits limits;
    std::vector<Step> steps;
  };
  // With a floor of 100 B/s over 10 s, a window needs 1000 bytes. The first case has 1000 by 10 s,
  // and at 15 s its second window is not yet over. The second case reaches only 999 by 10 s and
  // stops. A deadline of 0 s never stops anything, and a 30 s deadline stops at 30 s however fast
  // the bytes come.
  const Case cases[] = {
      {"a pause inside a window is no stall",
       {.minBytesPerSecond = 100, .slowWindow = 10s, .deadline = 0s},
       {{1s, 1000, false}, {9s, 0, false}, {10s, 0, false}, {15s, 500, false}}},
      {"a window below the floor stops", {.minBytesPerSecond = 100, .slowWindow = 10s, .deadline = 0s},
       {{5s, 500, false}, {10s, 499, true}}},
      {"the floor off never stops", {.minBytesPerSecond = 0, .slowWindow = 1s, .deadline = 0s},
       {{100s, 0, false}, {100000s, 0, false}}},
      {"the deadline counts from the start", {.minBytesPerSecond = 0, .deadline = 30s},
       {{29s, 1 << 20, false}, {30s, 1 << 20, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransferWatch watch(c.limits, t0);
    watch.beginAttempt(0, t0);
    for (const auto& step : c.steps) {
      ASSERT_TRUE(watch.take(step.bytes).has_value());
      EXPECT_EQ(!watch.check(t0 + step.at).has_value(), step.stops) << step.at.count() << " ms";
    }
  }
}

// With 400 bytes resumed under a 1000-byte cap, an announced 600 fits and 601 does not. Taking 599
// + 1 reaches exactly 1000, and one more byte fails. received() counts only this attempt's 600
// bytes, without the refused one.
TEST(TransferWatchTest, TheCapCountsResumedAndReceivedBytes) {
  transfer::TransferWatch watch({.maxBytes = 1000}, {});
  watch.beginAttempt(400, {});
  EXPECT_TRUE(watch.announced(600).has_value());
  EXPECT_FALSE(watch.announced(601).has_value());
  EXPECT_TRUE(watch.take(599).has_value());
  EXPECT_TRUE(watch.take(1).has_value());
  EXPECT_FALSE(watch.take(1).has_value());
  EXPECT_EQ(watch.received(), 600);
}

TEST(DownloadProgressTest, FractionCountsResumedBytes) {
  // (25 + 25) / 100 = 0.5, resumed bytes counting towards progress. With a total of 0 the fraction
  // is 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ((DownloadProgress{25, 25, 100}).fraction(), 0.5);
  EXPECT_DOUBLE_EQ((DownloadProgress{10, 0, 0}).fraction(), 0.0);  // total unknown
}

}  // namespace
}  // namespace otx::runner
