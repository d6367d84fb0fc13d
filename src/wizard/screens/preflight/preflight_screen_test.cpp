/*
 * Drives PreflightScreen headless with FakeChecks, which answers at once and records every
 * inventory and set of options it is asked with, so a test can check both what the screen asks for
 * and what it shows. The screen tests send installStore's answers in a ReceiveDataMsg after init.
 * They then read the view and the messages delivered on ENTER, CTRL+Y, CTRL+B and CTRL+R. The
 * table tests call answerAtFault and preflightGrid directly, on inventories parsed with
 * inventoryOf, with no screen involved.
 */
#include "wizard/screens/preflight/preflight_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/text.h"
#include "wizard/screens/preflight/preflight_table.h"
#include "wizard/screens/screen_test_util.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using preflight::CheckResult;
using preflight::CheckResults;
using preflight::Outcome;
using ::testing::HasSubstr;
using testing::ScreenTest;
using testing::shows;
using testing::showsWrapped;

// The answers of an install: a primary, two compiler hosts and one alternative name, so three
// distinct hosts. Both a password and a key path are set, so a test can see which of the two the
// screen passes on.
Values installStore() {
  return {{kPrimaryHostKey, std::string("qx1.example.test")},
          {kCompilerHostsKey, Strings{"c1.example.test", "c2.example.test"}},
          {kDnsAltNamesKey, Strings{"qx.example.test"}},
          {kManagedNodeCountKey, std::string("25000")},
          {kVersionKey, std::string("2025.11.3")},
          {kSshUserKey, std::string("admin")},
          {kSshPasswordKey, std::string("s3cret")},
          {kSshKeyPathKey, std::string("/keys/id")}};
}

// Checks that answer at once with `results`, after reporting them in two
// parts, and remember what they were asked.
struct FakeChecks {
  // What each call reports through `found` and then returns.
  CheckResults results;
  // One entry per call, so the size of either vector counts the rounds of checks started.
  std::vector<preflight::Inventory> inventories;
  std::vector<preflight::PreflightOptions> options;
  // The total of results reported over every call.
  std::size_t reported = 0;

  // The lambda captures `this`, so the FakeChecks must outlive every screen built with the
  // function. The canceller is ignored, so a round always runs to its end.
  PreflightChecks checks() {
    return [this](const preflight::Inventory& inventory, const preflight::PreflightOptions& given,
                  std::function<void(const CheckResults&)> found, preflight::RunCanceller) {
      inventories.push_back(inventory);
      options.push_back(given);
      // The split point is size/2: 15 results report 7, then 8. Empty results report two empty
      // parts.
      const auto half = results.begin() + static_cast<std::ptrdiff_t>(results.size() / 2);
      found(CheckResults(results.begin(), half));
      found(CheckResults(half, results.end()));
      reported += results.size();
      return results;
    };
  }
};

// Five passing results per host: the four plain checks with reason "fine", then SshAuth with a
// host key that embeds the host's name, so each host's key can be found in the view. Three hosts
// give the 15 results behind "15 passed".
CheckResults passing(const std::vector<std::string>& hosts) {
  CheckResults out;
  for (const auto& host : hosts) {
    for (const char* check : {preflight::kHostNamesCheck, preflight::kDnsForwardCheck, preflight::kSshPortCheck,
                              preflight::kSudoCheck}) {
      out.push_back({check, host, Outcome::kPass, "fine"});
    }
    out.push_back({preflight::kSshAuthCheck, host, Outcome::kPass, "logged in as admin", "ssh-ed25519 SHA256:" + host});
  }
  return out;
}

class PreflightScreenTest : public ScreenTest {};

// The run's own hosts and access are checked: the password before the key,
// as the runner is given them, and the node count sizes the minimums. With
// every check passed, ENTER leaves the overlay and goes on to the run.
TEST_F(PreflightScreenTest, ChecksWhatTheRunWouldUseAndEnterStartsItWhenAllPassed) {
  FakeChecks fake;
  fake.results = passing({"qx1.example.test", "c1.example.test", "c2.example.test"});
  Headless<PreflightScreen> h(PreflightScreen(Mode::kInstall, fake.checks()));
  h.init().send(ReceiveDataMsg{installStore()});
  // The round starts as soon as the data arrives; no key is pressed.
  ASSERT_EQ(fake.inventories.size(), 1u);
  const auto& inventory = fake.inventories[0];
  // The primary comes first and the compiler hosts follow in their given order, so c2 is third.
  ASSERT_EQ(inventory.hosts.size(), 3u);
  EXPECT_EQ(inventory.hosts[2].host, "c2.example.test");
  EXPECT_EQ(inventory.dnsAltNames, std::vector<std::string>{"qx.example.test"});
  EXPECT_EQ(inventory.managedNodes, 25000);
  EXPECT_EQ(fake.options[0].access.user, "admin");
  EXPECT_EQ(fake.options[0].access.password, "s3cret");
  // The store sets the key path /keys/id, yet with a password given only the password reaches the
  // options.
  EXPECT_EQ(fake.options[0].access.privateKeyPath, "");

  const std::string view = h.view();
  EXPECT_TRUE(shows(view, "Install - Preflight checks"));
  // The alternative name is counted apart from the hosts. Its DNS check is not among the 15
  // results, which all passed.
  EXPECT_TRUE(shows(view, "Checked 3 hosts and 1 DNS alternative name: 15 passed"));
  EXPECT_TRUE(shows(view, "Host keys"));
  EXPECT_TRUE(shows(view, "ssh-ed25519 SHA256:c2.example.test"));
  EXPECT_TRUE(showsWrapped(view, "Every check passed. Press ENTER to run the installation."));
  // The password given in the store is never drawn.
  EXPECT_FALSE(shows(view, "s3cret"));

  h.key("enter");
  // ENTER delivers both messages: one leaves the overlay and one goes on to the run.
  ASSERT_EQ(h.deliveredOf<ExitSubscreensMsg>().size(), 1u);
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
}

// A failure is not started past with ENTER; CTRL+Y asks once more, naming
// the failed checks, and only Y starts the run. CTRL+B leads back to the
// answer at fault.
TEST_F(PreflightScreenTest, AFailureNeedsASecondConfirmationAndBackLeadsToTheAnswerAtFault) {
  // Ten passes on qx1 and c1, one failed port on c2, a reverse-DNS warning on qx1 and two skips on
  // c2 for a single reason.
  FakeChecks fake;
  fake.results = passing({"qx1.example.test", "c1.example.test"});
  fake.results.push_back({preflight::kSshPortCheck, "c2.example.test", Outcome::kFail,
                          "port 22 of 192.0.2.9 did not answer within 5 s"});
  fake.results.push_back({preflight::kDnsReverseCheck, "qx1.example.test", Outcome::kWarn,
                          "192.0.2.1 resolves back to other.example.test"});
  for (const char* check : {preflight::kPlatformCheck, preflight::kSudoCheck}) {
    fake.results.push_back({check, "c2.example.test", Outcome::kSkipped, "no SSH session"});
  }
  // The results are sorted against an inventory of the same three hosts before the fake returns
  // them.
  preflight::sortResults(fake.results, *preflight::inventoryOf(R"({"primary_host": "qx1.example.test",
      "compiler_hosts": ["c1.example.test", "c2.example.test"]})"));
  Headless<PreflightScreen> h(PreflightScreen(Mode::kInstall, fake.checks()));
  h.init().send(ReceiveDataMsg{installStore()});
  std::string view = h.view();
  EXPECT_TRUE(shows(view, "1 warning, 1 failed"));
  EXPECT_TRUE(shows(view, "Failed (1)"));
  EXPECT_TRUE(shows(view, "SshPort · c2.example.test"));
  EXPECT_TRUE(shows(view, "Warnings (1)"));
  // The skipped section lies below the first page of the box, so the view is scrolled before it is
  // read.
  h.key("pgdown");
  EXPECT_TRUE(shows(h.view(), "Skipped (2)")) << h.view();
  // Both skips of c2 share a host and a reason, so they are grouped onto one line, in their sorted
  // order.
  EXPECT_TRUE(shows(h.view(), "Sudo, Platform · c2.example.test")) << h.view();
  // Read from the first page. The first failure is a port on c2, a compiler host, so the hint
  // names the compiler hosts.
  EXPECT_TRUE(showsWrapped(view, "Press CTRL+B to go back to the compiler hosts"));

  // With a check failed, ENTER does not start the run.
  h.key("enter");
  EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  h.key("ctrl+y");
  EXPECT_TRUE(showsWrapped(h.view(), "Run the installation although these checks failed: SshPort (c2.example.test)?"));
  // N closes the question without starting, and the view drops it.
  h.key("n");
  EXPECT_TRUE(h.deliveredOf<NextScreenMsg>().empty());
  EXPECT_FALSE(shows(h.view(), "although these checks failed"));
  h.key("ctrl+y").key("y");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);

  // A fresh screen for CTRL+B. It shares the fake, so it adds a second recorded inventory.
  Headless<PreflightScreen> back(PreflightScreen(Mode::kInstall, fake.checks()));
  back.init().send(ReceiveDataMsg{installStore()}).key("ctrl+b");
  ASSERT_EQ(back.deliveredOf<GoToScreenMsg>().size(), 1u);
  // CTRL+B both jumps to the step at fault and leaves the overlay.
  EXPECT_EQ(back.deliveredOf<GoToScreenMsg>()[0].screenName, kCompilerHostsStepName);
  EXPECT_EQ(back.deliveredOf<ExitSubscreensMsg>().size(), 1u);

  // CTRL+R checks again.
  h.key("ctrl+r");
  // The count is shared because both screens call the same fake.
  EXPECT_EQ(fake.inventories.size(), 3u);  // two walks, then the check again
}

// Each case puts a passing HostNames result ahead of one failure, so only the failure decides the
// step.
TEST(PreflightTable, TheAnswerAtFaultIsTheStepThatAskedForIt) {
  // Four roles on four distinct hosts, so every host maps to exactly one step.
  auto inventory = *preflight::inventoryOf(R"({"primary_host": "qx1.example.test", "replica_host": "qx2.example.test",
      "primary_postgresql_host": "db1.example.test", "compiler_hosts": ["c1.example.test"]})");
  const struct {
    const char* check;
    const char* host;
    Mode mode;
    std::optional<std::string> step;
  } cases[] = {
      {preflight::kDnsForwardCheck, "qx1.example.test", Mode::kInstall, kPrimaryServerStepName},
      {preflight::kSshPortCheck, "qx2.example.test", Mode::kInstall, kPrimaryReplicaStepName},
      {preflight::kHostNamesCheck, "db1.example.test", Mode::kInstall, kDatabaseStepName},
      {preflight::kSshPortCheck, "c1.example.test", Mode::kInstall, kCompilerHostsStepName},
      {preflight::kDnsAltNamesCheck, "qx.example.test", Mode::kInstall, kAltDnsStepName},
      {preflight::kSshAuthCheck, "c1.example.test", Mode::kInstall, kSshAccessStepName},
      {preflight::kSudoCheck, "qx1.example.test", Mode::kUpgrade, kSshAccessStepName},
      {preflight::kSshPortCheck, "qx1.example.test", Mode::kUpgrade, kUpgradePrimaryServerStepName},
      // Discovered hosts and the hosts' own state are no answer of the operator's.
      {preflight::kSshPortCheck, "c1.example.test", Mode::kUpgrade, std::nullopt},
      {preflight::kResourcesCheck, "qx1.example.test", Mode::kInstall, std::nullopt},
      {preflight::kClockCheck, "qx1.example.test", Mode::kInstall, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.check) + " " + c.host);
    const CheckResults results{{preflight::kHostNamesCheck, "qx1.example.test", Outcome::kPass, "fine"},
                               {c.check, c.host, Outcome::kFail, "wrong"}};
    auto fault = answerAtFault(inventory, results, c.mode);
    // A step returned where none is expected fails here, as does the reverse.
    ASSERT_EQ(fault.has_value(), c.step.has_value());
    if (fault) {
      EXPECT_EQ(fault->step, *c.step);
    }
  }
  // With nothing failed there is no answer at fault.
  EXPECT_FALSE(answerAtFault(inventory, passing({"qx1.example.test"}), Mode::kInstall).has_value());
}

// While the checks run, the cells not found yet show the spinner's frame,
// until the host's own checks are in (its port among them): what is missing
// then will not come. A host with two roles shows the worse of its rows; an
// alternative name has only its DNS cell.
TEST(PreflightTable, TheGridShowsWhatIsFoundAndMarksWhatIsPending) {
  // qx1 is both primary and database host, yet the grid gives it one row. The lines are the
  // header, qx1, c1 and the alternative name.
  auto inventory = *preflight::inventoryOf(R"({"primary_host": "qx1.example.test",
      "primary_postgresql_host": "qx1.example.test", "compiler_hosts": ["c1.example.test"],
      "dns_alt_names": ["qx.example.test"]})");
  // c1's port is in, so c1 is done. qx1 has a pass and a fail of HostNames, whose worse is the
  // fail, and a DNS warning, but no port yet.
  const CheckResults found{{preflight::kSshPortCheck, "c1.example.test", Outcome::kFail, "refused"},
                           {preflight::kHostNamesCheck, "qx1.example.test", Outcome::kPass, "fine"},
                           {preflight::kHostNamesCheck, "qx1.example.test", Outcome::kFail, "twice"},
                           {preflight::kDnsForwardCheck, "qx1.example.test", Outcome::kWarn, "slow"}};
  const std::string grid = otx::testing::stripAnsi(preflightGrid(inventory, found, "@@", 80));
  const auto lines = ui::splitLines(grid);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_THAT(std::string(lines[0]), HasSubstr("Host"));
  EXPECT_THAT(std::string(lines[0]), HasSubstr("Clock"));
  const std::string primary(lines[1]);
  EXPECT_THAT(primary, HasSubstr("qx1.example.test primary"));
  // qx1 shows Name ✗, DNS ! and, for the missing Rev cell, the pending text, because its port has
  // not come in.
  EXPECT_THAT(primary, HasSubstr(" ✗     !     @@"));
  // 9 columns of 6 cells take 54, and the host column fills the remaining 26, so the row is
  // exactly 80 wide.
  EXPECT_EQ(ui::displayWidth(primary), 80);
  // c1 has its port result, so its missing cells stay blank.
  EXPECT_EQ(std::string(lines[2]).find('@'), std::string::npos) << lines[2];
  const std::string alt(lines[3]);
  EXPECT_THAT(alt, HasSubstr("qx.example.test alt name"));
  // The alternative name has only its DNS cell, and it is still pending: the two '@' of one "@@".
  EXPECT_EQ(std::count(alt.begin(), alt.end(), '@'), 2);

  // With an empty pending text, no cell shows a frame.
  const std::string done = preflightGrid(inventory, found, "", 80);
  EXPECT_EQ(done.find('@'), std::string::npos);
}

}  // namespace
}  // namespace otx::wizard
