/*
 * Drives the runner-installation screens headlessly, with FakeTasks playing the download and
 * installation tasks on threads through the same queues the screen reads. The tests follow a good
 * run to the next screen, scroll the log box, close an overlay in the middle of a run, and end
 * each kind of failure on the failure screen with its reason. They also check retry for each mode,
 * ENTER pressed during the installation, the stamped, cleaned log file, and the choice screen's
 * second check on "No". A run is ticked until the progress screen is replaced or asks for the next
 * screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/runner_install/install_log.h"
#include "wizard/screens/runner_install/install_sarvik.h"
#include "wizard/screens/runner_install/install_sarvik_failed.h"
#include "wizard/screens/runner_install/install_sarvik_progress.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::shows;

// What the download and installation tasks send, played by threads of the
// test. Each item waits for the screen to take it, as the real tasks do.
struct Script {
  // The fake puts the reason on its queue just before a value of 5, the value the failure cases
  // end their downloads with.
  std::vector<double> download{};                            // then the queue closes
  std::string downloadReason{};                              // put before a failure marker
  std::vector<std::pair<double, std::string>> install{};     // per command: a marker, then output
  bool installDone = true;                                   // 1 after the last command
  std::vector<std::string> versions = {""};                  // answers of the version query, the last repeats
};

class FakeTasks {
 public:
  explicit FakeTasks(Script script) : script_(std::move(script)) {}
  // Every queue is closed before the joins, so a task thread still sending gets a failed send and
  // can finish.
  ~FakeTasks() {
    for (auto& c : opened_) c->close();
    for (auto& o : outputs_) o->close();
    for (auto& t : threads_) t.join();
  }

  RunnerHooks hooks() {
    return {.version =
                [this] {
                  std::lock_guard lock(mutex_);
                  // Every query advances the count, and the index is held at the last answer. With
                  // {"", "4.0.1"} the first query gets "" and every later one "4.0.1". The count
                  // is locked because the screens ask from worker threads.
                  const auto v = script_.versions.at(std::min(asked_++, script_.versions.size() - 1));
                  return v;
                },
            .supported = [](std::string_view v) { return v.starts_with("4."); },
            .startDownload =
                [this](ChannelPtr<double> progress, ChannelPtr<std::string> reason) {
                  // Counting starts lets the overlay test show that a second init starts no second
                  // download.
                  ++downloads;
                  // The queue is kept so the destructor can close it.
                  opened_.push_back(progress);
                  // The script's values are captured by copy, so the thread never reads script_.
                  threads_.emplace_back([progress, reason, values = script_.download, why = script_.downloadReason] {
                    for (double v : values) {
                      // The reason goes first because the screen reads it, without waiting, as
                      // soon as it sees the failure value.
                      if (v == 5 && !why.empty()) reason->send(why);
                      progress->send(v);
                    }
                    // Closing ends the download. The screen starts the installation only when the
                    // last value before the close was its done value, and otherwise fails with no
                    // reason.
                    progress->close();
                  });
                },
            .startInstall =
                [this](ChannelPtr<double> progress, ChannelPtr<std::string> output) {
                  ++installs;
                  opened_.push_back(progress);
                  outputs_.push_back(output);
                  threads_.emplace_back([progress, output, steps = script_.install, done = script_.installDone] {
                    for (const auto& [marker, text] : steps) {
                      // Each command sends its marker and then its output, the order in which the
                      // screen switches between the two queues. A refused send ends the thread.
                      if (!progress->send(marker) || !output->send(text)) return;
                    }
                    // The final 1 is read as a percent; the screen then reads the output queue,
                    // finds it closed and checks the runner.
                    if (done) progress->send(1);
                    progress->close();
                    output->close();
                  });
                },
            .pause = std::chrono::milliseconds(500)};
  }
  int downloads = 0;
  int installs = 0;

 private:
  Script script_;
  std::mutex mutex_;
  std::size_t asked_ = 0;
  std::vector<ChannelPtr<double>> opened_;
  std::vector<ChannelPtr<std::string>> outputs_;
  std::vector<std::thread> threads_;
};

class RunnerInstallTest : public testing::ScreenTest {
 protected:
  // The file sits in the test's temporary directory, so runs don't share a log.
  std::string logPath() const { return dir_.path() + "/SarvikInstall_test.log"; }
  std::vector<std::string> logFileLines() const {
    std::ifstream in(logPath());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Ticks until the screen hands over or moves on (or gives up).
  template <class H>
  void runToEnd(H& h) {
    // The loop stops when the model no longer holds the progress screen (it handed over to the
    // failure screen), once a next-screen message is delivered, or after 200 ticks.
    for (int i = 0; i < 200 && h.template as<InstallSarvikProgress>() && h.template deliveredOf<NextScreenMsg>().empty(); ++i) {
      h.tick();
    }
  }
  testing::TempWorkDir dir_;
};

// The download ends on 1, the done value. Four commands follow, and the runner then answers with a
// supported version.
const Script kGoodInstall{.download = {0.25, 0.75, 1.0, 1},
                          .install = {{0.9, "NuGet ready"}, {0.9, "msi installed"}, {0.9, "module ok"}, {0.9, "policy set"}},
                          .versions = {"4.2.0"}};

TEST_F(RunnerInstallTest, DownloadThenInstallThenMoveOnWhenTheRunnerAnswers) {
  FakeTasks tasks(kGoodInstall);
  Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
  // The step numbers are answered as the data store would answer them. The frame takes them, and
  // the screen ignores the message after that.
  h.init().send(ReceiveDataMsg{{{"totalSteps", 17}, {"currentStep", 16}}});
  EXPECT_TRUE(shows(h.view(), "Install - Install Tolvane Sarvik"));
  EXPECT_TRUE(shows(h.view(), "Downloading Sarvik...please wait..."));
  EXPECT_TRUE(shows(h.view(), "↑↓: scroll"));
  runToEnd(h);
  ASSERT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u) << h.view();
  EXPECT_EQ(tasks.installs, 1);
  // The log starts with 15 empty entries, and a good download adds none. After them come
  // "Installing Sarvik...", sent once the installation has started, and each command's output.
  const auto& log = h.as<InstallSarvikProgress>()->log();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 15, log.end()),
            (std::vector<std::string>{"Installing Sarvik...", "NuGet ready", "msi installed", "module ok", "policy set"}));
  // Once the download is over, the box's heading switches to the installation text.
  EXPECT_TRUE(shows(h.view(), "Please finish installing Sarvik on the popup window/terminal"));
  EXPECT_TRUE(shows(h.view(), "policy set"));
  // Five entries are appended to the file: the installing line and four outputs. The 15 empty
  // starting entries are never written.
  EXPECT_EQ(logFileLines().size(), 5u);
}

// The box shows the newest lines; once it holds more than it shows, the keys
// its help line offers move it.
TEST_F(RunnerInstallTest, TheLogBoxScrollsOnceItHoldsMoreThanItShows) {
  Script script{.download = {1}, .versions = {"4.2.0"}};
  for (int i = 1; i <= 40; ++i) script.install.emplace_back(0.5, "output line " + std::to_string(i));
  FakeTasks tasks(script);
  Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
  h.init().send(ReceiveDataMsg{{{"totalSteps", 17}, {"currentStep", 16}}});
  for (int i = 0; i < 400 && h.as<InstallSarvikProgress>() && h.as<InstallSarvikProgress>()->log().size() < 46; ++i) {
    h.tick();
  }
  ASSERT_TRUE(h.as<InstallSarvikProgress>());
  ASSERT_GE(h.as<InstallSarvikProgress>()->log().size(), 46u);
  const std::string bottom = h.view();
  EXPECT_TRUE(shows(bottom, "output line 30")) << bottom;
  // Page up leaves the bottom, so the newest line drops out of sight.
  h.key("pgup");
  EXPECT_FALSE(shows(h.view(), "output line 30")) << h.view();
  h.key("down");
  const std::string lower = h.view();
  h.key("up");
  // Down and then up give different views, which shows the arrow keys reach the box.
  EXPECT_NE(h.view(), lower);
  // Three page downs bring the box back to the bottom.
  h.key("pgdown").key("pgdown").key("pgdown");
  EXPECT_TRUE(shows(h.view(), "output line 30")) << h.view();
}

// An overlay on top (the exit warning) takes every message meant for the
// screen; when it closes the engine runs init again. Nothing read from the
// queues meanwhile is lost, no second download starts, and the run ends.
TEST_F(RunnerInstallTest, AnOverlayInTheMiddleNeitherStallsNorRestartsTheRun) {
  // The overlay stays up for 1, 3 or 6 ticks, so it closes at different stages of the exchange.
  for (int ticksUnder : {1, 3, 6}) {
    SCOPED_TRACE(ticksUnder);
    FakeTasks tasks(kGoodInstall);
    Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
    bool overlay = false;
    // While the overlay is up, every message for the model is dropped, as an overlay on top would
    // take it.
    h.setFilter([&overlay](const tea::Model&, tea::Msg m) { return overlay ? tea::Msg{} : m; });
    h.init().tick().tick();
    overlay = true;
    for (int i = 0; i < ticksUnder; ++i) h.tick();
    overlay = false;
    // The queues already exist, so init only resumes: the mailbox's ping brings what waited, and
    // no new download starts.
    h.run(h.model().init());
    runToEnd(h);
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u) << h.view();
    EXPECT_EQ(tasks.downloads, 1);
    EXPECT_EQ(tasks.installs, 1);
  }
}

TEST_F(RunnerInstallTest, FailuresEndOnTheFailureScreenWithTheirReason) {
  struct Case {
    const char* what;
    Script script;
    bool installed;
    std::string lastLine;
  };
  // This is the detected-failure text without its two leading newlines, so it matches as a
  // substring.
  const std::string notDetected = "Sarvik is installed but OTX can't detect it.";
  const std::string noDownload = "Error downloading sarvik: Please check your internet connection and try again";
  const Case cases[] = {
      {"download fails at once", {.download = {5}}, false, noDownload},
      {"download fails halfway", {.download = {0.1, 0.4, 5}}, false, noDownload},
      {"download ends without its marker", {.download = {0.1}}, false, noDownload},
      {"an installation command fails",
       {.download = {1}, .install = {{0.9, "NuGet ready"}, {0.9, "Error installing sarvik: Msiexec: exit 1603"}},
        .installDone = false},
       true, "Error installing sarvik: Msiexec: exit 1603"},
      {"installed but not found", {.download = {1}, .install = {{0.9, "ok"}}}, true, notDetected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTasks tasks(c.script);
    Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kUpgrade, tasks.hooks(), logPath()))};
    h.init();
    runToEnd(h);
    ASSERT_TRUE(h.as<InstallSarvikFailed>()) << h.view();
    // A failed download never starts the installation task.
    EXPECT_EQ(tasks.installs, c.installed ? 1 : 0);
    const auto view = h.view();
    EXPECT_TRUE(shows(view, "Upgrade - Downloading Sarvik"));
    EXPECT_FALSE(shows(view, "Progress:"));
    EXPECT_TRUE(shows(view, "❌ Sarvik installation failed."));
    EXPECT_TRUE(shows(view, c.lastLine)) << view;
    EXPECT_TRUE(shows(view, "The log file is located at:\n" + logPath())) << view;
    EXPECT_TRUE(shows(view, "CTRL+R: retry"));
    // The log file's line has its newlines taken out, so the expected text has them removed as
    // well.
    EXPECT_TRUE(shows(logFileLines().back(), std::regex_replace(c.lastLine, std::regex("\n"), "")));
    EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  }
}

// The failure text stays as it was; the download's own reason follows it on
// the screen and in the log file, on one line, neutralised and cut short.
TEST_F(RunnerInstallTest, AFailedDownloadShowsAndLogsItsReasonBelowTheFailureText) {
  const std::string failedText = "Error downloading sarvik: Please check your internet connection and try again";
  struct Case {
    const char* what;
    std::string reason;
    std::string line;  // as shown and logged
  };
  const Case cases[] = {
      {"HTTP status", "the server answered with HTTP status 404", "Reason: the server answered with HTTP status 404"},
      {"cap reached", "the download passed its size limit of 4 GiB", "Reason: the download passed its size limit of 4 GiB"},
      {"text from outside", "signature check failed: \x1b]52;c;aGk=\x07" "BAD\nsig \xe2\x80\xae",
       R"(Reason: signature check failed: \x1B]52;c;aGk=\x07BAD\nsig <U+202E>)"},
      {"long", "signature check failed: " + std::string(300, 'x'),
       "Reason: signature check failed: " + std::string(160 - 24, 'x') + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The screen reads 0.2, then 5, with the reason already waiting in the one-slot reason queue.
    FakeTasks tasks({.download = {0.2, 5}, .downloadReason = c.reason});
    Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
    h.init();
    runToEnd(h);
    ASSERT_TRUE(h.as<InstallSarvikFailed>()) << h.view();
    const auto lines = logFileLines();
    ASSERT_GE(lines.size(), 2u);
    // Each file line starts with a stamp and a space, so only the ends are compared: the failure
    // text comes second to last and the reason last.
    EXPECT_TRUE(lines[lines.size() - 2].ends_with(" " + failedText)) << lines[lines.size() - 2];
    EXPECT_TRUE(lines.back().ends_with(" " + c.line)) << lines.back();
    const auto view = h.view();
    const auto failedAt = view.find(failedText);
    ASSERT_NE(failedAt, std::string::npos) << view;
    EXPECT_NE(view.find("Reason: ", failedAt), std::string::npos) << view;
    // The raw escape and bidirectional bytes never reach the screen.
    EXPECT_EQ(view.find('\x1b' + std::string("]52")), std::string::npos);
    EXPECT_EQ(view.find("\xe2\x80\xae"), std::string::npos);
    // Removing the file makes each case's last two lines its own.
    std::filesystem::remove(logPath());
  }
}

TEST_F(RunnerInstallTest, RetryStartsTheWorkflowOfTheMode) {
  for (auto [mode, workflow] : {std::pair{Mode::kInstall, "qxInstall"}, std::pair{Mode::kUpgrade, "qxUpgrade"}}) {
    // The failure screen is built directly from a made-up log, so only its keys are under test.
    Headless<InstallSarvikFailed> h{InstallSarvikFailed({"a", "b"}, "/x/SarvikInstall_1.log", mode)};
    h.init().key("ctrl+r");
    const auto set = h.deliveredOf<SetWorkflowMsg>();
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].workflow, workflow);
  }
}

// The operator presses ENTER while the installation still runs and the
// runner is not there yet: a notice, and the exchange goes on to its end.
TEST_F(RunnerInstallTest, EnterDuringTheInstallationOnlyAddsANotice) {
  Script script = kGoodInstall;
  // ENTER during the download makes no query. ENTER during the installation gets "", and the check
  // after the installation gets "4.0.1".
  script.versions = {"", "4.0.1"};
  FakeTasks tasks(script);
  Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
  h.init();
  // While downloading, ENTER is ignored and the version is not queried.
  h.key("enter");  // while downloading: nothing
  for (int i = 0; i < 50 && !shows(h.view(), "NuGet ready"); ++i) h.tick();
  h.key("enter");
  EXPECT_TRUE(shows(h.view(), "Sarvik isnt detected. Please finish installing Sarvik on the popup window."));
  runToEnd(h);
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u) << h.view();
  const auto& log = h.as<InstallSarvikProgress>()->log();
  // "policy set" appears once, so the notice neither restarted nor repeated the exchange with the
  // task.
  EXPECT_EQ(std::count(log.begin(), log.end(), "policy set"), 1);
}

TEST_F(RunnerInstallTest, TheLogFileGetsOneCleanStampedLinePerEntry) {
  Script script = kGoodInstall;
  // Color codes, a tab and a CR LF are put in the second command's output.
  script.install[1].second = "\x1b[32mmsi\x1b[0m\tinstalled\r\nfine";
  FakeTasks tasks(script);
  Headless<tea::Model> h{tea::Model(InstallSarvikProgress(Mode::kInstall, tasks.hooks(), logPath()))};
  h.init();
  runToEnd(h);
  const auto lines = logFileLines();
  ASSERT_EQ(lines.size(), 5u);
  // The pattern is a date and time with its UTC offset, a space, and then the cleaned text.
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d (.*))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[2], m, stamped)) << lines[2];
  EXPECT_EQ(m[1], "msiinstalledfine");
  EXPECT_EQ(cleanLogText("a\x1b[1;31mb\x1b[0m\tc\nd\re"), "abcde");
}

TEST_F(RunnerInstallTest, TheChoiceChecksTheRunnerAgainOnNo) {
  struct Case {
    const char* what;
    Mode mode;
    std::vector<std::string> keys;
    std::string version;
    bool moved;
    std::string shown;
  };
  // "Yes" moves on whatever the runner. A "No" moves on only when the runner now answers with a
  // supported version, and otherwise reports what it found.
  const Case cases[] = {
      {"yes", Mode::kInstall, {"enter"}, "", true, "as part of the QX installation process?"},
      {"no runner", Mode::kInstall, {"down", "enter"}, "", false,
       "- Sarvik is not installed on this machine. Please install Sarvik before continuing."},
      {"old runner", Mode::kUpgrade, {"up", "enter"}, "3.10.0", false,
       "- Sarvik version installed on this machine, 3.10.0 is not supported.\nPlease install a supported version"},
      {"installed by hand", Mode::kUpgrade, {"down", "enter"}, "4.2.0", true, "as part of the QX upgrade process?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTasks tasks({.versions = {c.version}});
    Headless<InstallSarvik> h{InstallSarvik(c.mode, tasks.hooks())};
    h.init();
    for (const auto& k : c.keys) h.key(k);
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.moved ? 1u : 0u);
    EXPECT_TRUE(shows(h.view(), c.shown)) << h.view();
    EXPECT_TRUE(shows(h.view(), c.mode == Mode::kInstall ? "Install - Install Tolvane Sarvik"
                                                         : "Upgrade - Install Tolvane Sarvik"));
  }
}

}  // namespace
}  // namespace otx::wizard
