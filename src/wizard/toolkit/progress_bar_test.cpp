/*
 * Tests the progress bar's default sizes, its width clamping on resize, the step total built from
 * the run's values, and how tick() follows the counter. The last case checks that reset empties
 * both the counters and the bar. Animation frames are driven by a headless harness until the bar
 * settles.
 */
#include "wizard/toolkit/progress_bar.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/text.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using otx::testing::stripAnsi;

// Runs frames until the bar settles (or a generous bound is reached).
void settle(Headless<ProgressBar>& h) {
  // The bound of 2000 frames stops a bar that never settles from hanging the test.
  for (int i = 0; i < 2000 && h.pendingTicks() > 0; ++i) h.tick();
}

TEST(ProgressBar, ZeroesPickTheDefaultSizes) {
  const ProgressBar bar(0, 0, 0);
  EXPECT_EQ(bar.width(), 50);
  EXPECT_EQ(bar.maxWidth(), 50);
  EXPECT_EQ(bar.padding(), 2);
  const ProgressBar sized(60, 70, 3);
  EXPECT_EQ(sized.width(), 60);
  EXPECT_EQ(sized.maxWidth(), 70);
  EXPECT_EQ(sized.padding(), 3);
}

TEST(ProgressBar, ResizingKeepsThePaddingFreeAndStaysWithinTheMaximum) {
  struct Case {
    int terminal;
    int want;
  };
  // With padding 2, a terminal of 120 gives 120-4-4 = 112, clamped to 50, and 40 gives 32. 58
  // gives exactly 50 and 57 gives 49. A terminal of 6 gives -2, raised to 0.
  const Case cases[] = {{120, 50}, {40, 32}, {58, 50}, {57, 49}, {6, 0}, {0, 0}};
  for (const auto& c : cases) {
    ProgressBar bar(0, 50, 2);
    bar.onTerminalResize(c.terminal);
    EXPECT_EQ(bar.width(), c.want) << c.terminal;
    // The percentage text is drawn whatever the width: only a bar wider than it fills exactly.
    if (c.want > 5) {
      EXPECT_EQ(otx::ui::displayWidth(stripAnsi(bar.viewAs(0.5))), c.want) << c.terminal;
    }
  }
}

TEST(ProgressBar, TheTotalCountsEachOptionalHostByPresence) {
  const Strings two{"c1.example.com", "c2.example.com"};
  struct Case {
    const char* name;
    Values values;
    int want;
  };
  // For "everything", 43+7+8+9+2*8 = 83. An empty replica host still adds 8 (51), and an empty
  // compiler list adds nothing.
  const Case cases[] = {
      {"primary only", {{"primary_host", std::string("p")}}, 43},
      {"everything",
       {{"primary_host", std::string("p")},
        {"primary_postgresql_host", std::string("db")},
        {"replica_host", std::string("r")},
        {"replica_postgresql_host", std::string("rdb")},
        {"compiler_hosts", two}},
       83},
      {"presence alone counts", {{"replica_host", std::string()}}, 51},
      {"no compilers in the list", {{"compiler_hosts", Strings{}}}, 43},
  };
  for (const auto& c : cases) {
    ProgressBar bar;
    bar.calculateTotalProgress(c.values);
    EXPECT_EQ(bar.totalProgress(), c.want) << c.name;
  }
}

TEST(ProgressBar, TickFollowsTheStepsButNeverFillsTheBar) {
  ProgressBar bar;
  // With a total of 0 there are no steps, so tick() gives an empty command and bumpProgress()
  // leaves the counter at 0.
  EXPECT_FALSE(bar.tick());  // no total: nothing to show
  bar.bumpProgress();
  EXPECT_EQ(bar.currentProgress(), 0);  // nor anything to count

  bar.calculateTotalProgress({});  // 43 steps
  Headless<ProgressBar> h{bar};
  // 42 of 43 steps gives the highest fraction tick() will ever aim at.
  for (int i = 0; i < 42; ++i) h.model().bumpProgress();
  h.run(h.model().tick());
  settle(h);
  EXPECT_DOUBLE_EQ(h.model().percent(), 42.0 / 43);
  EXPECT_FALSE(h.model().isAnimating());

  h.model().bumpProgress();  // the last step
  EXPECT_EQ(h.model().currentProgress(), 43);
  // Once the counter equals the total, tick() gives no command, so the bar stays at 42/43 and
  // never fills.
  EXPECT_FALSE(h.model().tick());
  EXPECT_DOUBLE_EQ(h.model().percent(), 42.0 / 43);

  h.model().bumpProgress();  // past the total: unchanged
  EXPECT_EQ(h.model().currentProgress(), 43);
}

TEST(ProgressBar, ASettledTargetNeedsNoNewFrames) {
  ProgressBar bar;
  bar.calculateTotalProgress({});
  Headless<ProgressBar> h{bar};
  h.model().bumpProgress();
  h.run(h.model().tick());
  settle(h);
  // The settled bar already shows its target, so no new frames are asked for. One more step
  // changes the target and brings a command.
  EXPECT_FALSE(h.model().tick());
  h.model().bumpProgress();
  EXPECT_TRUE(h.model().tick());
}

TEST(ProgressBar, ResetEmptiesTheCountersAndTheBar) {
  ProgressBar bar;
  bar.calculateTotalProgress({});
  Headless<ProgressBar> h{bar};
  for (int i = 0; i < 10; ++i) h.model().bumpProgress();
  h.run(h.model().tick());
  settle(h);
  // resetProgress() animates the bar back to 0, so the frames are settled before the view is
  // checked.
  h.run(h.model().resetProgress());
  settle(h);
  EXPECT_EQ(h.model().totalProgress(), 0);
  EXPECT_EQ(h.model().currentProgress(), 0);
  EXPECT_EQ(h.model().percent(), 0);
  EXPECT_NE(stripAnsi(h.model().view()).find("0%"), std::string::npos);
  // No filled cell means the bar is drawn empty.
  EXPECT_EQ(stripAnsi(h.model().view()).find("█"), std::string::npos);
}

}  // namespace
}  // namespace otx::wizard
