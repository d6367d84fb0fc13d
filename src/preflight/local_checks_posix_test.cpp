/*
 * Runs runHere, batchedRun and checkLocally against real commands on this machine. The tests cover
 * output and status, the deadline, refused input, one run answering a whole batch, and the four
 * local checks.
 */
#include "preflight/local_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace otx::preflight {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(LocalChecks, CommandsRunHereWithinTheirTime) {
  // Standard error is discarded, and exit 3 comes back as the status rather than as a failure.
  auto said = runHere("echo one; echo two >&2; exit 3", {}, 5s);
  ASSERT_TRUE(said.has_value()) << said.error().message();
  EXPECT_EQ(said->output, "one\n");  // standard output only
  EXPECT_EQ(said->exitStatus, 3);

  auto slow = runHere("sleep 30", {}, 200ms);
  ASSERT_FALSE(slow.has_value());
  EXPECT_THAT(slow.error().message(), HasSubstr("did not end within 200 ms"));

  auto withInput = runHere("cat", "secret\n", 5s);
  ASSERT_FALSE(withInput.has_value());
  // The refusal must not repeat the input it was given.
  EXPECT_THAT(withInput.error().message(), ::testing::Not(HasSubstr("secret")));
}

// The batched reads each get their own output and status, exactly as they
// would alone, from one run; what is not in the batch runs alone.
TEST(LocalChecks, ABatchAnswersEachCommandAsItWouldAnswerAlone) {
  std::vector<std::string> ran;
  const RemoteRun here = [&](const std::string& command, const std::string& input) {
    ran.push_back(command);
    return runHere(command, input, 5s);
  };
  // Each command tests an edge: output with no newline, an @@OTX-END line with exit 3, a subshell
  // that also writes to standard error, and no output at all.
  const std::vector<std::string> commands = {"printf 'no newline'", "echo '@@OTX-END 0 7@@'; exit 3",
                                             "(echo nested); echo two >&2", "true"};
  const RemoteRun batch = batchedRun(commands, here);
  const struct {
    std::string command;
    int status;
    std::string output;
  } expected[] = {{commands[1], 3, "@@OTX-END 0 7@@\n"},
                  {commands[0], 0, "no newline"},
                  {commands[2], 0, "nested\n"},
                  {commands[3], 0, ""}};
  for (const auto& e : expected) {
    auto answer = batch(e.command, {});
    ASSERT_TRUE(answer.has_value()) << e.command << ": " << answer.error().message();
    EXPECT_EQ(answer->exitStatus, e.status) << e.command;
    EXPECT_EQ(answer->output, e.output) << e.command;
  }
  // All four answers came from one run of `here`; the command outside the batch then adds a second
  // run.
  EXPECT_EQ(ran.size(), 1u);
  auto alone = batch("echo alone", {});
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(alone->output, "alone\n");
  EXPECT_EQ(ran.size(), 2u);
}

// This machine, checked as the primary server it would be: every check
// reads what it reports, and the clock agrees with itself.
TEST(LocalChecks, ThisMachineIsReadWithTheRemoteChecksCommands) {
  PreflightOptions options;
  const CheckResults results = checkLocally({"here.example.test", "127.0.0.1", RoleMinimum{1, 0, 0}, {}}, options);
  ASSERT_EQ(results.size(), 4u);
  const char* checks[] = {kSudoCheck, kPlatformCheck, kResourcesCheck, kClockCheck};
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].check, checks[i]);
    EXPECT_EQ(results[i].host, "here.example.test");
    EXPECT_NE(results[i].outcome, Outcome::kSkipped) << results[i].reason;
  }
  // Resources and Clock must pass; Sudo need not, since the account running the tests may lack
  // sudo.
  EXPECT_EQ(results[2].outcome, Outcome::kPass) << results[2].reason;
  EXPECT_EQ(results[3].outcome, Outcome::kPass) << results[3].reason;
  EXPECT_THAT(results[1].reason, ::testing::Not(HasSubstr("unknown")));
}

}  // namespace
}  // namespace otx::preflight
