// The runtime in a real pseudo-terminal: raw mode and its restore, the
// alternate screen, sizes, signals and colour queries, driven through
// tests/support/probe/tea_probe.
#include <gtest/gtest.h>

#include <signal.h>


#include "support/probe_launch.h"
#include "support/pty_driver.h"

namespace otx::tea {
namespace {

using namespace std::chrono_literals;
using testing::PtyDriver;

// Defaults to a 100x30 terminal, the size the tests then wait to see as "probe 100x30".
PtyDriver::Options probe(std::vector<std::string> args, int cols = 100, int rows = 30) {
  return testing::probeOptions(std::move(args), cols, rows);
}

// After the program ended the terminal must be as the shell left it.
void expectRestored(PtyDriver& d) {
  // Checks the three things a run changes: the alternate screen, the hidden cursor and raw mode.
  EXPECT_FALSE(d.screen().altScreen());
  EXPECT_TRUE(d.screen().cursorVisible());
  EXPECT_TRUE(d.terminalCooked());
}

TEST(ProgramInPty, FullScreenKeysAndNormalQuit) {
  PtyDriver d(probe({}));
  // Waiting for the first frame before checking the modes makes sure the program has already set
  // them up.
  ASSERT_TRUE(d.waitFor("probe 100x30"));
  EXPECT_TRUE(d.screen().altScreen());
  EXPECT_FALSE(d.screen().cursorVisible());
  EXPECT_FALSE(d.terminalCooked());
  // The expected texts differ pairwise, so ctrl+h must be told from backspace and a lone esc from
  // alt+x.
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"ctrl+h", "last key: ctrl+h"}, {"backspace", "last key: backspace"},
      {"alt+x", "last key: alt+x"},   {"up", "last key: up"},
      {"esc", "last key: esc"},       {"ctrl+b", "last key: ctrl+b"},
  };
  for (const auto& [key, shown] : keys) {
    d.press(key);
    EXPECT_TRUE(d.waitFor(shown)) << key << "\n" << d.screenText();
  }
  // 1 << 20 is the 1048576 the view reports; the long wait allows for a megabyte passing through
  // the terminal.
  d.paste(std::string(1 << 20, 'p'));  // a 1 MB paste arrives as one message
  EXPECT_TRUE(d.waitFor("last key: paste of 1048576 bytes", 20s)) << d.screenText();
  d.type("q");
  // Eight keys: the six pressed, the paste and the q.
  ASSERT_TRUE(d.waitFor("probe ended after 8 keys"));  // printed on the main screen after restore
  expectRestored(d);
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(ProgramInPty, TerminatingSignalsRestoreTheTerminal) {
  // Each signal gets a fresh program; the expected status is 128 + n, e.g. 130 for SIGINT (2).
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    PtyDriver d(probe({"--spinner"}));
    ASSERT_TRUE(d.waitFor("probe 100x30"));
    d.signal(sig);
    // Lets the restore sequences reach the screen model before it is inspected.
    d.pump(300ms);
    expectRestored(d);
    EXPECT_EQ(d.waitExit(), 128 + sig) << "signal " << sig;
  }
}

TEST(ProgramInPty, FatalErrorRestoresTheTerminal) {
  PtyDriver d(probe({"--spinner"}));
  ASSERT_TRUE(d.waitFor("probe 100x30"));
  d.type("!");
  // On failure, prints at most the last 300 raw bytes; the size check keeps substr from starting
  // before the beginning of shorter output.
  ASSERT_TRUE(d.waitFor("probe: fatal on request")) << d.screenText() << "\nraw: " << ::testing::PrintToString(d.output().substr(d.output().size() > 300 ? d.output().size() - 300 : 0));
  expectRestored(d);
  EXPECT_EQ(d.waitExit(), 1);
}

TEST(ProgramInPty, QuitWhileACommandBlocksEndsAtOnce) {
  PtyDriver d(probe({"--block"}));
  ASSERT_TRUE(d.waitFor("probe 100x30"));
  d.type("q");
  // The five-second bound shows that run() does not wait for the blocked command.
  EXPECT_EQ(d.waitExit(5s), 0);
}

TEST(ProgramInPty, ResizeStormEndsOnTheLastSize) {
  PtyDriver d(probe({}, 100, 30));
  ASSERT_TRUE(d.waitFor("probe 100x30"));
  // A thousand resizes, widths cycling over 20..99 and heights over 5..29; every 50th pumps for
  // 1ms so some sizes land mid-storm.
  for (int i = 0; i < 1000; ++i) {
    d.resize(20 + i % 80, 5 + i % 25);
    if (i % 50 == 0) d.pump(1ms);
  }
  d.resize(40, 10);
  ASSERT_TRUE(d.waitFor("probe 40x10", 10s)) << d.screenText();
  // A key after the storm shows that the loop still answers input.
  d.type("z");
  EXPECT_TRUE(d.waitFor("last key: z"));
  d.type("q");
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(ProgramInPty, TinyTerminalDrawsWhatFits) {
  PtyDriver d(probe({}, 1, 1));
  // One cell: the frame's last line, cut to one character.
  ASSERT_TRUE(d.waitFor("k")) << d.screenText();
  // Exactly one cell of text, so nothing of the larger frame spills over.
  EXPECT_EQ(d.screenText(), "k");
  d.resize(20, 5);
  // After growing, the whole frame is drawn again at the new size.
  ASSERT_TRUE(d.waitFor("probe 20x5")) << d.screenText();
  d.type("q");
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(ProgramInPty, InlineModeLeavesTheLastFrameAndTheMainScreen) {
  PtyDriver d(probe({"--inline"}, 60, 10));
  ASSERT_TRUE(d.waitFor("probe 60x10"));
  EXPECT_FALSE(d.screen().altScreen());
  d.type("a");
  ASSERT_TRUE(d.waitFor("keys: 1"));
  d.type("q");
  ASSERT_TRUE(d.waitFor("probe ended after 2 keys"));
  // The last three-line frame stays on the main screen with the ending line below it; the count of
  // 2 is "a" and "q".
  EXPECT_EQ(d.screenText(), "probe 60x10\nlast key: q\nkeys: 2\nprobe ended after 2 keys");
  expectRestored(d);
  EXPECT_EQ(d.waitExit(), 0);
}

TEST(ProgramInPty, BackgroundDetectionAndNoColor) {
  struct Case {
    std::optional<testing::CellRgb> background;
    std::vector<std::pair<std::string, std::string>> env;
    std::string shown;
  };
  // 0,0,0 has luminance 0, dark; 250,250,240 has about 249.3, light.
  const std::vector<Case> cases = {
      {testing::CellRgb{0, 0, 0}, {}, "background dark\ncolor on"},
      {testing::CellRgb{250, 250, 240}, {}, "background light\ncolor on"},
      {std::nullopt, {}, "background dark\ncolor on"},  // no answer: dark, after the short wait
      // Told not to use colour, the program does not ask the terminal either.
      {testing::CellRgb{250, 250, 240}, {{"NO_COLOR", "1"}}, "background dark\ncolor off"},
  };
  for (const auto& c : cases) {
    auto o = probe({"--colors"});
    o.background = c.background;
    o.env = c.env;
    PtyDriver d(o);
    EXPECT_TRUE(d.waitFor(c.shown)) << d.screenText();
    d.type("q");
    EXPECT_EQ(d.waitExit(), 0);
  }
}

}  // namespace
}  // namespace otx::tea
