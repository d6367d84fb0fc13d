// Every way out of a running program, in a real pseudo-terminal: the terminal
// comes back as it was (the same mode flags, the main screen, the cursor
// shown, bracketed paste off) and the process ends, or stops, in time.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <thread>

#include "platform/pty.h"
#include "support/probe_launch.h"
#include "support/pty_driver.h"

namespace otx::tea {
namespace {

using namespace std::chrono_literals;
using testing::PtyDriver;

// True when `off` was written after the last `on`.
bool lastSwitchedOff(const std::string& out, std::string_view off, std::string_view on) {
  const auto o = out.rfind(off);
  const auto n = out.rfind(on);
  return o != std::string::npos && (n == std::string::npos || o > n);
}

void expectGivenBack(const PtyDriver& d, bool fullScreen, bool bytesReached, const std::string& what) {
  EXPECT_TRUE(d.modesAsBefore()) << what;
  if (!bytesReached) return;
  EXPECT_FALSE(d.screen().altScreen()) << what;
  EXPECT_TRUE(d.screen().cursorVisible()) << what;
  const auto& out = d.output();
  EXPECT_TRUE(lastSwitchedOff(out, "\x1b[?2004l", "\x1b[?2004h")) << what << ": bracketed paste";
  EXPECT_TRUE(lastSwitchedOff(out, "\x1b[?25h", "\x1b[?25l")) << what << ": cursor";
  if (fullScreen) {
    EXPECT_TRUE(lastSwitchedOff(out, "\x1b[?1049l", "\x1b[?1049h")) << what << ": screen";
  }
}

struct ExitPath {
  std::string what;
  PtyDriver::Options options;
  std::function<void(PtyDriver&)> act;  // after the first frame
  int status;
  // False where the program had to give up writing to a terminal that reads
  // nothing: only the mode flags can be checked then.
  bool bytesReached = true;
  bool fullScreen = true;
};

TEST(ProgramExitPaths, EveryWayOutGivesTheTerminalBack) {
  std::vector<ExitPath> paths;
  for (int sig : {SIGQUIT, SIGABRT, SIGUSR1, SIGALRM, SIGPIPE}) {
    paths.push_back({"signal " + std::to_string(sig), testing::probeOptions({"--spinner"}),
                     [sig](PtyDriver& d) { d.signal(sig); }, 128 + sig});
  }
  paths.push_back({"SIGTERM while the terminal reads nothing", testing::probeOptions({"--flood"}),
                   [](PtyDriver& d) {
                     std::this_thread::sleep_for(1s);  // the frames fill the terminal's buffer
                     d.signal(SIGTERM);
                     EXPECT_EQ(d.waitExitUnread(3s), 128 + SIGTERM) << "ended without a reader";
                   },
                   128 + SIGTERM, false});
  // Keys come from a second terminal, not the controlling one; it closes.
  auto other = platform::openPtyPair();
  ASSERT_TRUE(other) << other.error().message();
  paths.push_back({"end of input", testing::probeScript("exec \"$PROBE\" <" + other->slavePath),
                   [&](PtyDriver& d) {
                     d.pump(100ms);
                     platform::closeFd(other->masterFd);
                   },
                   128 + SIGHUP});
  paths.push_back({"redirected input: keys from the controlling terminal",
                   testing::probeScript("exec \"$PROBE\" </dev/null"), [](PtyDriver& d) { d.type("q"); }, 0});
  paths.push_back({"unterminated paste, then ctrl+c", testing::probeOptions({}),
                   [](PtyDriver& d) {
                     d.send("\x1b[200~abc");
                     d.pump(50ms);
                     d.press("ctrl+c");
                   },
                   0});
  paths.push_back({"SIGTERM inline", testing::probeOptions({"--inline"}, 60, 10),
                   [](PtyDriver& d) {
                     d.signal(SIGTERM);
                     d.pump(300ms);
                     // The frame is finished: the cursor is on the line below it.
                     EXPECT_EQ(d.screen().cursorRow(), 3);
                     EXPECT_EQ(d.screen().cursorCol(), 0);
                   },
                   128 + SIGTERM, true, false});

  for (auto& p : paths) {
    PtyDriver d(p.options);
    ASSERT_TRUE(d.waitFor("probe ")) << p.what << "\n" << d.screenText();
    if (p.act) p.act(d);
    EXPECT_EQ(d.waitExit(5s), p.status) << p.what;
    expectGivenBack(d, p.fullScreen, p.bytesReached, p.what);
  }
}

TEST(ProgramExitPaths, CtrlZUnderAWrappingShellStopsTheWholeJob) {
  // An operator's shell (job control on) runs a wrapper script as one job.
  // Only when the whole job stops does that shell get the terminal back; it
  // then resumes the job with fg, as the operator would.
  auto o = testing::probeScript(
      "set -m\n"
      "sh -c '\"$PROBE\" --spinner; echo wrapper done'\n"
      "echo operator shell has the terminal\n"
      "sleep 1\n"
      "fg >/dev/null\n");
  o.argv[0] = "/bin/bash";
  PtyDriver d(o);
  ASSERT_TRUE(d.waitFor("probe 100x30")) << d.screenText();
  d.press("ctrl+z");
  ASSERT_TRUE(d.waitFor("operator shell has the terminal", 3s)) << d.screenText();
  expectGivenBack(d, true, true, "stopped");
  ASSERT_TRUE(d.waitUntil([](const auto& s) { return s.altScreen(); })) << "drawn again on resume";
  d.type("q");
  EXPECT_TRUE(d.waitFor("wrapper done")) << d.screenText();
  EXPECT_EQ(d.waitExit(), 0);
  expectGivenBack(d, true, true, "after resume");
}

TEST(ProgramExitPaths, TerminalsThatCannotRunAScreenAreRefusedPlainly) {
  auto dumb = testing::probeOptions({});
  dumb.env = {{"TERM", "dumb"}};
  PtyDriver d(dumb);
  ASSERT_TRUE(d.waitFor("cannot place the cursor")) << d.screenText();
  EXPECT_EQ(d.waitExit(), 1);
  EXPECT_TRUE(d.modesAsBefore());
  EXPECT_EQ(d.output().find("\x1b["), std::string::npos);  // not one control sequence

  PtyDriver piped(testing::probeScript("\"$PROBE\" | cat"));
  ASSERT_TRUE(piped.waitFor("not a terminal")) << piped.screenText();
  EXPECT_EQ(piped.waitExit(), 0);  // the pipeline's status is cat's
  EXPECT_EQ(piped.output().find("\x1b["), std::string::npos);
}

}  // namespace
}  // namespace otx::tea
