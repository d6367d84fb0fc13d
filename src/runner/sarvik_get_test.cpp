/*
 * Tests the background download and install tasks against a loopback HTTPS server and a signed
 * package fixture, inside a temporary working directory. The download tests read the progress
 * queue until it closes, then check the fraction sequence, the single end marker and the reason
 * queue. The install tests read both queues in the order the progress screen does: one output text
 * after each 0.9 step marker.
 */
#include <gtest/gtest.h>

#include "runner/sarvik_get.h"
#include "runner/sarvik_test_servers.h"
#include "runner/sarvik_version.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;
using namespace std::chrono_literals;

// Keeps receiving until receive yields no value, which happens once the task has closed the queue.
std::vector<double> drain(const ChannelPtr<double>& queue) {
  std::vector<double> values;
  while (auto v = queue->receive()) values.push_back(*v);
  return values;
}

// Members are built in order: proxies are unset first, then the temp folder becomes the working
// directory, then the server starts with its certificate there. Teardown runs in reverse, so the
// server is killed before the folder is removed.
class WizardDownloadTest : public ::testing::Test {
 protected:
  SarvikSettings settingsFor(const std::string& urlPath) const {
    SarvikSettings s = server.settingsFor(urlPath);
    return s;
  }

  NoProxies noProxies;
  TempWorkdir work;
  HttpsServer server{work.path()};
};

TEST_F(WizardDownloadTest, SendsFractionsThenOneSuccessMarkerThenCloses) {
  // A package already there is always replaced by a fresh download.
  writeFile(packageFixture().packageName, "left over");
  auto progress = makeChannel<double>();
  auto reason = makeChannel<std::string>(1);
  // The "slow/" path with a 20 ms poll makes the transfer outlast several polls, so fractions
  // appear before the marker.
  sarvik_get::startSarvikDownload(progress, reason, settingsFor("slow/" + packageFixture().packageName), 20ms);
  const auto values = drain(progress);

  // At least one fraction plus the end marker.
  ASSERT_GE(values.size(), 2u) << "the slow server should be polled at least once";
  EXPECT_EQ(values.back(), sarvik_get::kDoneMarker);
  double last = 0;
  // The last value is the marker and is skipped; every fraction must be non-decreasing and at most
  // 1.
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    EXPECT_GE(values[i], last);
    EXPECT_LE(values[i], 1.0);
    last = values[i];
  }
  EXPECT_GT(last, 0.0);
  EXPECT_TRUE(progress->closed());
  // receiveFor with 0 ms checks the reason queue without waiting.
  EXPECT_FALSE(reason->receiveFor(0ms).has_value()) << "no reason after a success";
  EXPECT_EQ(readFile(packageFixture().packageName),
            readFile(packageFixture().www / packageFixture().packageName));
}

TEST_F(WizardDownloadTest, FailedDownloadsEndWithTheFailureMarkerAfterTheirReason) {
  struct Case {
    std::string path;
    std::string reasonStart;
  };
  // One case each for an HTTP error, a signature that does not match the keyring and a transfer
  // that exceeds the size cap.
  const Case cases[] = {{"missing.tar.gz", "the server answered with HTTP status 404"},
                        {"foreign.tar.gz", "signature check failed"},
                        {"flood/" + packageFixture().packageName, "the download passed its size limit of 64 KiB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto progress = makeChannel<double>();
    auto reason = makeChannel<std::string>(1);
    auto settings = settingsFor(c.path);
    // 64 << 10 is 65536 bytes, the "64 KiB" that the expected reason names.
    if (c.path.starts_with("flood/")) settings.downloadLimits.maxBytes = 64 << 10;
    sarvik_get::startSarvikDownload(progress, reason, settings, 20ms);
    const auto values = drain(progress);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), sarvik_get::kFailedMarker);
    // The failure marker must appear exactly once, at the end.
    EXPECT_EQ(std::count(values.begin(), values.end(), sarvik_get::kFailedMarker), 1);
    const auto why = reason->receiveFor(0ms);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->starts_with(c.reasonStart)) << *why;
    // A failed download leaves neither the package nor its ".part" file behind.
    EXPECT_FALSE(fs::exists(packageFixture().packageName));
    EXPECT_FALSE(fs::exists(packageFixture().packageName + ".part"));
  }
}

class WizardInstallTest : public ::testing::Test {
 protected:
  // Copies a fixture package into the working directory under the package name, with the prefix
  // and bin folder inside the temp folder.
  SarvikSettings install(const std::string& fixturePackage) {
    SarvikSettings s;
    s.packageName = packageFixture().packageName;
    s.installPrefix = (work.path() / "opt" / "sarvik").string();
    s.binDir = (work.path() / "bin").string();
    fs::copy_file(packageFixture().www / fixturePackage, s.packageName);
    return s;
  }
  // Reads the queues in the order the progress screen does.
  struct Exchange {
    std::vector<double> progress;
    std::vector<std::string> texts;
  };
  static Exchange run(const SarvikSettings& s) {
    auto progress = makeChannel<double>();
    auto output = makeChannel<std::string>();
    sarvik_get::startInstallSarvik(progress, output, s);
    Exchange seen;
    while (auto value = progress->receive()) {
      seen.progress.push_back(*value);
      if (*value != sarvik_get::kInstallStepMarker) continue;
      // Output is read only after a step marker; a closed output queue ends the reading.
      auto text = output->receive();
      if (!text) break;
      seen.texts.push_back(*text);
    }
    // Once progress has closed, the output queue must be closed too, with no unread text.
    EXPECT_FALSE(output->receive().has_value());  // closed, nothing left over
    EXPECT_TRUE(progress->closed());
    return seen;
  }

  TempWorkdir work;
};

TEST_F(WizardInstallTest, InstallsAndLinksTheRunner) {
  const auto s = install(packageFixture().packageName);
  const auto seen = run(s);
  // Four command lines, each with a 0.9 marker, then the final 1.
  EXPECT_EQ(seen.progress, (std::vector<double>{0.9, 0.9, 0.9, 0.9, 1.0}));
  ASSERT_EQ(seen.texts.size(), 4u);
  EXPECT_EQ(seen.texts[3], packageFixture().version + "\n");  // the check step's answer

  // PATH holds only the bin folder, so the version lookup can find only the link the install made.
  ScopedEnv path("PATH", s.binDir);
  const auto version = getSarvikVersion();
  EXPECT_EQ(version, packageFixture().version);
  EXPECT_TRUE(isSarvikVersionSupported(version));
}

TEST_F(WizardInstallTest, FailedStepSendsTheErrorTextAndClosesBothQueues) {
  const auto s = install("broken.tar.gz");
  const auto seen = run(s);
  // The folders are made, unpacking fails; no step runs after it and no 1.
  EXPECT_EQ(seen.progress, (std::vector<double>{0.9, 0.9}));
  ASSERT_EQ(seen.texts.size(), 2u);
  // The second text is the unpack step's error, prefixed with the joined command line starting
  // with "tar ".
  EXPECT_TRUE(seen.texts[1].starts_with("Error installing sarvik: tar ")) << seen.texts[1];
  EXPECT_FALSE(fs::exists(fs::path(s.binDir) / "sarvik"));
}

}  // namespace
}  // namespace otx::runner
