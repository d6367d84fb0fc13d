// The install planning in a pseudo-terminal, as an operator walks it: from the
// node-count screen to the review for each node-count class, with and without
// disaster recovery and SSH credentials, reading the step progress and the
// review lines, and going back from the review and forward again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using otx::testing::PtyDriver;

// One screen of the walk: what identifies it, its step number, and the keys
// that answer it ("type:" types the rest).
struct Stop {
  std::string marker;
  int step;
  std::vector<std::string> keys;
};

// The percentage the title shows for a step, as an operator reads it.
int percentOf(int step, int total) { return static_cast<int>(step * 100.0 / total + 0.5); }

// The number after "Progress: " in the title, or -1.
int shownPercent(const std::string& screen) {
  auto at = screen.find("Progress: ");
  if (at == std::string::npos) return -1;
  return std::atoi(screen.c_str() + at + 10);
}

enum class Nodes { kSmall, kMedium, kLarge };

struct Plan {
  const char* name;
  Nodes nodes;
  bool dr;
  bool ssh;
  std::vector<std::string> shown;   // review lines
  std::vector<std::string> absent;  // never in the review
};

// Test names and failure messages name the plan, not its bytes.
void PrintTo(const Plan& plan, std::ostream* os) { *os << plan.name; }

// The screens the plan walks, in order: 1 node count ... 15 review; the
// compilers calculation (4) is not asked for.
std::vector<Stop> stopsOf(const Plan& p) {
  const bool compilers = p.nodes != Nodes::kSmall;
  const bool database = p.nodes == Nodes::kLarge;
  std::vector<Stop> s;
  s.push_back({"Install - Managing nodes", 1,
               p.nodes == Nodes::kSmall    ? std::vector<std::string>{"enter"}
               : p.nodes == Nodes::kMedium ? std::vector<std::string>{"down", "enter"}
                                           : std::vector<std::string>{"up", "enter"}});
  s.push_back({"Install - Disaster recovery", 2, p.dr ? std::vector<std::string>{"enter"}
                                                       : std::vector<std::string>{"down", "enter"}});
  if (compilers) s.push_back({"Install - Compilers", 3, {"type:2", "enter"}});
  s.push_back({"Install - Summary of infrastructure requirements", 5, {"enter"}});
  s.push_back({"Install - Version", 6, {"down", "enter"}});
  s.push_back({"Install - Installation method", 7, {"down", "enter"}});
  if (p.ssh) {
    s.push_back({"Is SSH authentication required", 8, {"enter"}});
    s.push_back({"Enter your SSH username:", 8, {"type:admin", "enter"}});
    s.push_back({"Use an SSH password.", 8, {"type:e2e-pw-5512", "enter"}});
  } else {
    s.push_back({"Is SSH authentication required", 8, {"down", "enter"}});
  }
  s.push_back({"Enter the hostname for your primary server:", 9, {"type:primary.example.com", "enter"}});
  s.push_back({"Enter your DNS alt names:", 10, {"type:qx.example.com", "ctrl+n"}});
  if (p.dr) s.push_back({"Enter the hostname for your primary server replica:", 11, {"type:replica.example.com", "enter"}});
  if (database) s.push_back({"Enter the hostname for your database server:", 12, {"type:db.example.com", "enter"}});
  if (database && p.dr) {
    s.push_back({"Enter the hostname of your database server replica:", 13, {"type:dbr.example.com", "enter"}});
  }
  if (compilers) s.push_back({"Enter compiler hostnames:", 14, {"type:c1.example.com", "ctrl+n"}});
  return s;
}

class InstallPlanningWalkTest : public otx::testing::WizardE2eTest, public ::testing::WithParamInterface<Plan> {
 protected:
  // Waits until the screen shows `marker` and its stored data (the progress in
  // its title comes with that data).
  static bool shownWithData(PtyDriver& d, const std::string& marker) {
    return d.waitUntil([&](const otx::testing::VtScreen& s) {
      const std::string text = s.text();
      return text.find(marker) != std::string::npos && shownPercent(text) > 0;
    });
  }

  // Waits for the stop's screen and its data, answers it; the progress shown.
  static int pass(PtyDriver& d, const Stop& stop) {
    EXPECT_TRUE(shownWithData(d, stop.marker)) << stop.marker << "\n" << d.screenText();
    const int percent = shownPercent(d.screenText());
    for (const auto& k : stop.keys) {
      if (k.starts_with("type:")) {
        d.type(k.substr(5));
      } else {
        d.press(k);
      }
    }
    return percent;
  }
};

TEST_P(InstallPlanningWalkTest, WalksToTheReviewAndBack) {
  const Plan& plan = GetParam();
  PtyDriver d(wizard());
  ASSERT_TRUE(d.waitFor("What would you like to do?", 10s)) << d.screenText();
  d.press("enter");
  const auto stops = stopsOf(plan);
  std::vector<int> percents;
  for (const auto& stop : stops) {
    percents.push_back(pass(d, stop));
    if (HasFailure()) return;
  }
  ASSERT_TRUE(shownWithData(d, "Install - Review and install")) << d.screenText();
  ASSERT_TRUE(d.waitFor("Press ENTER to run the installation."));

  // The review is step 15; the steps after it (the task runner's installation,
  // the run) join the total as they are built, so the total is read from it.
  const int reviewPercent = shownPercent(d.screenText());
  int total = 15;
  while (total < 17 && percentOf(15, total) != reviewPercent) ++total;
  ASSERT_EQ(percentOf(15, total), reviewPercent) << d.screenText();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    EXPECT_EQ(percents[i], percentOf(stops[i].step, total)) << stops[i].marker;
  }
  const std::vector<std::string> always = {"Quarion version: 2023.8.11", "Air-gapped installation: false",
                                           "Primary server: primary.example.com",
                                           "DNS alt names: qx.example.com"};
  for (const auto& line : always) EXPECT_TRUE(d.waitFor(line, 1s)) << line << "\n" << d.screenText();
  for (const auto& line : plan.shown) EXPECT_TRUE(d.waitFor(line, 1s)) << line << "\n" << d.screenText();
  const std::string review = d.screenText();
  for (const auto& text : plan.absent) EXPECT_EQ(review.find(text), std::string::npos) << text << "\n" << review;
  EXPECT_EQ(review.find("e2e-pw-5512"), std::string::npos);

  // Back one step: the last host screen shows its stored answer; forward again
  // reaches the same review.
  d.press("ctrl+b");
  const Stop& last = stops.back();
  ASSERT_TRUE(d.waitFor(last.marker)) << d.screenText();
  EXPECT_TRUE(d.waitFor(last.keys.front().substr(5))) << d.screenText();
  d.press(last.keys.back());
  ASSERT_TRUE(d.waitFor("Install - Review and install")) << d.screenText();
  for (const auto& line : plan.shown) EXPECT_TRUE(d.waitFor(line, 1s)) << line << "\n" << d.screenText();

  EXPECT_EQ(leave(d), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, InstallPlanningWalkTest,
    ::testing::Values(
        Plan{"SmallNoDrNoSsh", Nodes::kSmall, false, false, {}, {"replica", "SSH", "Compiler", "Database"}},
        Plan{"SmallDrSsh", Nodes::kSmall, true, true,
             {"Primary server replica: replica.example.com", "SSH username: admin"}, {"Compiler", "Database"}},
        Plan{"MediumNoDrSsh", Nodes::kMedium, false, true,
             {"Compiler: c1.example.com", "SSH username: admin"}, {"replica", "Database"}},
        Plan{"MediumDrNoSsh", Nodes::kMedium, true, false,
             {"Primary server replica: replica.example.com", "Compiler: c1.example.com"}, {"SSH", "Database"}},
        Plan{"LargeDrSsh", Nodes::kLarge, true, true,
             {"Primary server replica: replica.example.com", "Compiler: c1.example.com",
              "Database server: db.example.com", "Database server replica: dbr.example.com",
              "SSH username: admin"},
             {}},
        Plan{"LargeNoDrNoSsh", Nodes::kLarge, false, false,
             {"Compiler: c1.example.com", "Database server: db.example.com"}, {"replica", "SSH"}}),
    [](const ::testing::TestParamInfo<Plan>& info) { return std::string(info.param.name); });

}  // namespace
