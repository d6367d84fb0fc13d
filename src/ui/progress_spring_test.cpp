#include "ui/progress_spring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace otx::ui {
namespace {

struct Case {
  const char* name;
  double frequency, damping;
};
const Case kCases[] = {{"under-damped", 12, 0.3}, {"critical", 18, 1}, {"over-damped", 6, 2.5}};

// The coefficients are the exact solution, so ten short steps land where one
// long step does. Wrong coefficients (a sign, a swapped term) break this.
TEST(Spring, StepsComposeExactly) {
  for (const auto& c : kCases) {
    const Spring small(0.01, c.frequency, c.damping);
    const Spring big(0.1, c.frequency, c.damping);
    Spring::State a{0.2, 1.5};
    for (int i = 0; i < 10; ++i) a = small.update(a, 0.7);
    const Spring::State b = big.update({0.2, 1.5}, 0.7);
    EXPECT_NEAR(a.position, b.position, 1e-9) << c.name;
    EXPECT_NEAR(a.velocity, b.velocity, 1e-9) << c.name;
  }
}

// Moving from rest, only an under-damped spring passes the target; all settle on it.
TEST(Spring, SettlesOnTheTargetAndOnlyUnderDampingOvershoots) {
  for (const auto& c : kCases) {
    const Spring s(1.0 / 60, c.frequency, c.damping);
    Spring::State st{0, 0};
    double highest = 0;
    for (int i = 0; i < 600; ++i) {
      st = s.update(st, 1);
      highest = std::max(highest, st.position);
    }
    EXPECT_NEAR(st.position, 1, 1e-3) << c.name;
    EXPECT_NEAR(st.velocity, 0, 1e-2) << c.name;
    if (c.damping < 1) {
      EXPECT_GT(highest, 1.01) << c.name;
    } else {
      EXPECT_LE(highest, 1 + 1e-12) << c.name;
    }
  }
}

TEST(Spring, WithoutFrequencyNothingMoves) {
  const Spring s(1.0 / 60, 0, 1);
  const Spring::State st = s.update({0.25, 0.5}, 1);
  EXPECT_EQ(st.position, 0.25);
  EXPECT_EQ(st.velocity, 0.5);
}

}  // namespace
}  // namespace otx::ui
