#include "ui/progress.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/text.h"

namespace otx::ui {
namespace {

using otx::testing::Headless;

TEST(Progress, ViewAsFillsItsShareOfTheBarBesideThePercentage) {
  struct Case {
    double fraction;
    bool percentage;
    std::string want;
  };
  const Case cases[] = {
      {0.5, true, "███░░  50%"},  // the percentage takes 5 of the 10 cells
      {0.0, true, "░░░░░   0%"},
      {1.0, true, "█████ 100%"},
      {1.7, true, "█████ 100%"},  // clamped
      {-0.3, true, "░░░░░   0%"},
      {0.25, false, "███░░░░░░░"},  // the whole width for the bar
  };
  for (const auto& c : cases) {
    Progress p;
    p.setWidth(10);
    p.setShowPercentage(c.percentage);
    const std::string got = stripAnsi(p.viewAs(c.fraction));
    EXPECT_EQ(displayWidth(got), 10) << c.fraction;
    EXPECT_EQ(got, c.want) << c.fraction;
  }
}

TEST(Progress, RoundsTheFilledCellsToTheNearest) {
  Progress p;
  p.setWidth(8);
  p.setShowPercentage(false);
  EXPECT_EQ(stripAnsi(p.viewAs(0.30)), "██░░░░░░");  // 2.4 cells
  EXPECT_EQ(stripAnsi(p.viewAs(0.33)), "███░░░░░");  // 2.64 cells
}

TEST(Progress, GlidesToTheTargetAndStopsFramingOnceSettled) {
  Progress bar;
  bar.setWidth(14);
  Headless<Progress> h{bar};
  h.run(h.model().setPercent(0.5));
  EXPECT_EQ(h.model().percent(), 0.5);
  EXPECT_EQ(h.model().shown(), 0.0);
  double last = 0;
  int frames = 0;
  while (h.pendingTicks() > 0 && frames < 1000) {
    h.tick();
    ++frames;
    EXPECT_GE(h.model().shown(), last);      // critically damped: no step backwards
    EXPECT_LE(h.model().shown(), 0.5 + 1e-9);  // and no overshoot
    last = h.model().shown();
  }
  EXPECT_GT(frames, 5);  // it animated rather than jumped
  EXPECT_LT(frames, 1000);
  EXPECT_FALSE(h.model().isAnimating());
  EXPECT_EQ(h.model().shown(), 0.5);
  EXPECT_EQ(h.view(), "█████░░░░  50%");
}

TEST(Progress, ANewTargetReplacesTheFramesInFlight) {
  Headless<Progress> h{Progress{}};
  h.run(h.model().setPercent(0.3));
  h.run(h.model().incrPercent(0.4));
  EXPECT_DOUBLE_EQ(h.model().percent(), 0.7);
  ASSERT_EQ(h.pendingTicks(), 2u);
  h.tick();  // the stale frame is dropped; only one chain continues
  EXPECT_EQ(h.pendingTicks(), 1u);
  const double before = h.model().shown();
  Progress other;
  h.send(testing::collectMessages(other.setPercent(1)).at(0));
  h.send(ProgressFrameMsg{0});
  EXPECT_EQ(h.model().shown(), before);
  h.run(h.model().decrPercent(5));
  EXPECT_EQ(h.model().percent(), 0.0);
}

TEST(Progress, GradientRunsBetweenItsTwoColours) {
  setColorEnv({ColorProfile::kTrueColor, true});
  const std::string red = "38;2;255;0;0";
  const std::string blue = "38;2;0;0;255";
  Progress p;
  p.setWidth(10);
  p.setShowPercentage(false);
  p.setGradient(Color::hex("#FF0000"), Color::hex("#0000ff"));
  EXPECT_NE(p.viewAs(1).find(red), std::string::npos);
  EXPECT_NE(p.viewAs(1).find(blue), std::string::npos);
  // Unscaled, half a bar shows only the first half of the colours.
  EXPECT_NE(p.viewAs(0.5).find(red), std::string::npos);
  EXPECT_EQ(p.viewAs(0.5).find(blue), std::string::npos);
  // Scaled, the filled part always ends on the second colour.
  p.setGradient(Color::hex("#ff0000"), Color::hex("#0000ff"), true);
  EXPECT_NE(p.viewAs(0.5).find(blue), std::string::npos);
  // A solid fill uses its one colour.
  p.setSolidFill(Color::hex("#00ff00"));
  EXPECT_NE(p.viewAs(0.5).find("38;2;0;255;0"), std::string::npos);
  EXPECT_EQ(p.viewAs(0.5).find(red), std::string::npos);
}

}  // namespace
}  // namespace otx::ui
