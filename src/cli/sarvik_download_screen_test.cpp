/*
 * Runs the download screen against a local HTTPS test server in a temporary working directory,
 * through a headless driver that advances a fake clock. The cases cover a fresh download and
 * install, a checked package already present, and a tampered package replaced by a new download.
 * They also cover failed downloads that install nothing, the bar width and the once-only install
 * guard. A test counts the installation as done when the runner binary appears under the temporary
 * bin folder.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "base/log.h"
#include "cli/sarvik_download_screen.h"
#include "runner/sarvik_test_servers.h"
#include "support/headless.h"

namespace otx::cli {
namespace {

using namespace otx::runner::testing;
using namespace std::chrono_literals;
using otx::testing::Headless;

class DownloadScreenTest : public ::testing::Test {
 protected:
  // Points the install prefix and bin folder into the temporary directory, so the installation
  // writes under the test's own folder.
  runner::SarvikSettings settingsFor(const std::string& urlPath) const {
    runner::SarvikSettings s = server.settingsFor(urlPath);
    s.installPrefix = (work.path() / "opt").string();
    s.binDir = (work.path() / "bin").string();
    return s;
  }
  // Lets the fake clock run the screen's polls until it quits; the download
  // itself runs in real time on its own thread.
  static void runToQuit(Headless<DownloadModel>& screen) {
    // The 60-second wall-clock deadline bounds a download that hangs. Each pass advances the fake
    // clock by one 500 ms poll interval, then sleeps 10 ms so the real download thread can make
    // progress.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!screen.quitRequested() && std::chrono::steady_clock::now() < deadline) {
      screen.advance(500ms);
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(screen.quitRequested());
  }
  bool installed() const { return fs::exists(work.path() / "bin" / "sarvik"); }
  std::string packageRequests() const {
    // Keeps only the server log lines that name a ".tar.gz" followed by a space, so an empty
    // result means no package was requested.
    std::string requests;
    std::istringstream lines(server.log());
    for (std::string line; std::getline(lines, line);) {
      if (line.find(".tar.gz ") != std::string::npos) requests += line + "\n";
    }
    return requests;
  }

  // Declaration order matters here: work is built before server, which serves files from work's
  // path.
  NoProxies noProxies;
  TempWorkdir work;
  HttpsServer server{work.path()};
};

TEST_F(DownloadScreenTest, DownloadsThenInstallsAndQuits) {
  Headless<DownloadModel> screen{DownloadModel(settingsFor(packageFixture().packageName))};
  screen.resize(100, 30);
  screen.init();
  EXPECT_TRUE(screen.view().starts_with("Downloading Sarvik ...\n")) << screen.view();
  // Because the page has no height, the key help follows the bar after one blank line.
  EXPECT_TRUE(screen.view().ends_with("\n\nctrl+c/q quit\n")) << screen.view();
  runToQuit(screen);
  EXPECT_TRUE(screen.model().done);
  EXPECT_TRUE(screen.model().startInstall);
  EXPECT_FALSE(screen.model().err.has_value());
  // Rendered at width 100, the finished page underlines its title with 100 underscores.
  EXPECT_EQ(screen.view(),
            "Download complete!\n" + std::string(100, '_') + "\n\nInstalling Sarvik and quitting...\n"
            "\nPlease restart your terminal to use Sarvik.");
  EXPECT_TRUE(installed());
}

TEST_F(DownloadScreenTest, PackageAlreadyThereAndSignedIsInstalledWithoutDownload) {
  // Copies the package and its signature into the current directory, where the screen looks for an
  // existing package.
  fs::copy_file(packageFixture().www / packageFixture().packageName, packageFixture().packageName);
  fs::copy_file(packageFixture().www / (packageFixture().packageName + ".sig"),
                packageFixture().packageName + ".sig");
  Headless<DownloadModel> screen{DownloadModel(settingsFor(packageFixture().packageName))};
  screen.init();
  runToQuit(screen);
  EXPECT_TRUE(installed());
  EXPECT_EQ(packageRequests(), "");
}

TEST_F(DownloadScreenTest, PackageAlreadyThereFailingTheCheckIsDownloadedAgain) {
  fs::copy_file(packageFixture().www / "tampered.tar.gz", packageFixture().packageName);
  fs::copy_file(packageFixture().www / "tampered.tar.gz.sig", packageFixture().packageName + ".sig");
  Headless<DownloadModel> screen{DownloadModel(settingsFor(packageFixture().packageName))};
  screen.init();
  runToQuit(screen);
  EXPECT_TRUE(installed());
  // The tampered copy was replaced: the package was requested from the server, and the local file
  // now matches the served one.
  EXPECT_NE(packageRequests().find("GET /" + packageFixture().packageName + " "), std::string::npos);
  EXPECT_EQ(readFile(packageFixture().packageName),
            readFile(packageFixture().www / packageFixture().packageName));
}

TEST_F(DownloadScreenTest, FailedDownloadQuitsWithoutInstalling) {
  // For both served paths, the download must fail, leaving err set, done false and no package file
  // behind.
  for (const std::string path : {"missing.tar.gz", "foreign.tar.gz"}) {
    SCOPED_TRACE(path);
    Headless<DownloadModel> screen{DownloadModel(settingsFor(path))};
    screen.init();
    runToQuit(screen);
    EXPECT_FALSE(screen.model().done);
    EXPECT_FALSE(screen.model().startInstall);
    EXPECT_TRUE(screen.model().err.has_value());
    EXPECT_EQ(screen.view().find("Download complete!"), std::string::npos);
    EXPECT_FALSE(installed());
    EXPECT_FALSE(fs::exists(packageFixture().packageName));
  }
}

TEST_F(DownloadScreenTest, BarFollowsTheTerminalWidthAndInstallStartsOnce) {
  DownloadModel screen(settingsFor(packageFixture().packageName));
  // 200 and 88 columns are both capped at 80, while 50 columns give 50 - 8 = 42.
  for (auto [width, bar] : {std::pair{200, 80}, std::pair{88, 80}, std::pair{50, 42}}) {
    (void)screen.update(tea::WindowSizeMsg{width, 30});
    EXPECT_EQ(screen.progress.width(), bar) << width;
  }
  // The first installSarvik returns a command, and the second returns an empty one.
  EXPECT_TRUE(static_cast<bool>(screen.installSarvik()));
  EXPECT_FALSE(static_cast<bool>(screen.installSarvik()));
  // The quit key returns a command even though no download has started.
  EXPECT_TRUE(screen.update(tea::KeyMsg{"q", false}).cmd);  // quits
}

}  // namespace
}  // namespace otx::cli
