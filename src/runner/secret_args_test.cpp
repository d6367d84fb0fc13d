/*
 * Tests the masking of secret runner arguments twice: directly through maskSecretArgs over a table
 * of flag lists, and end to end by running an install action with the same lists and reading its
 * log. Each case pairs the flags with what must be shown, and every secret contains the marker
 * "S3cr" so the end-to-end test can search all captured messages for it. The end-to-end test
 * launches a script that exits at once, from a temporary directory, through hooks that supply the
 * program path, the working directory and an inventory step that does nothing.
 */
#include "runner/secret_args.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/terminal_text.h"
#include "runner/exec_sarvik_test_util.h"

namespace otx::runner {
namespace {

using ::testing::ElementsAreArray;
using namespace otx::runner::testing;

// A std::string, so table entries can join it with text such as "--pwd=".
const std::string kMask(kSecretMask);

// Every secret in these flag lists holds "S3cr", so that a leak shows
// wherever it happens.
struct Case {
  // Streamed with a failed expectation to tell the cases apart.
  const char* name;
  std::vector<std::string> flags;
  std::vector<std::string> shown;
};
// The cases cover both value forms, values that look like flags, a value holding "=", an empty
// value, mixed case, a single dash, a secret word used as a value and bytes such as newlines that
// must come through unchanged.
const Case kCases[] = {
    {"a password that begins with dashes", {"--password", "--S3cr0"}, {"--password", kMask}},
    {"passwd", {"--passwd", "S3cr1"}, {"--passwd", kMask}},
    {"sshpass, then a plain flag", {"--sshpass", "S3cr2", "--user", "admin"}, {"--sshpass", kMask, "--user", "admin"}},
    {"pwd with its value after =", {"--pwd=S3cr3"}, {"--pwd=" + kMask}},
    {"api-token with a value beginning with a dash", {"--api-token", "-S3cr4"}, {"--api-token", kMask}},
    {"credential in any case", {"--Cloud-CREDENTIALS", "S3cr5"}, {"--Cloud-CREDENTIALS", kMask}},
    {"a secret holding =", {"--client-secret=S3cr6=x"}, {"--client-secret=" + kMask}},
    {"passphrase with an empty value", {"--key-passphrase", ""}, {"--key-passphrase", kMask}},
    {"one dash", {"-password", "S3cr7"}, {"-password", kMask}},
    {"a value that names a secret is no flag", {"--user", "password", "--x"}, {"--user", "password", "--x"}},
    {"the console password inside --params",
     {"--params", R"({"console_password":"S3cr8","primary_host":"h"})"},
     {"--params", R"({"console_password":"********","primary_host":"h"})"}},
    {"plain flags keep their bytes", {"--user", "a\nb", "--note", "it's \\n"}, {"--user", "a\nb", "--note", "it's \\n"}},
};

TEST(SecretArgs, MaskTheValueOfEverySecretFlagByName) {
  for (const auto& c : kCases) {
    // ElementsAreArray checks count and order, so a mask that swallowed or added an argument
    // fails.
    EXPECT_THAT(maskSecretArgs(c.flags), ElementsAreArray(c.shown)) << c.name;
  }
  // Last, without a value: nothing to mask.
  EXPECT_THAT(maskSecretArgs({"--user", "admin", "--password"}), ElementsAreArray({"--user", "admin", "--password"}));
}

// The same rule reaches every place the flags are shown: "Sarvik flags:" and
// the debug line of the runner's command.
TEST(SecretArgs, NoSecretReachesTheFlagsLineOrTheDebugLine) {
  TempDir dir;
  // The script exits 0 without output, so the action succeeds and only the logging is under test.
  const std::string program = dir.script("sarvik", "exit 0\n");
  const ExecSarvikHooks launch{
      .program = [program] { return program; },
      .workdir = [d = dir.path().string()]() -> Result<std::string> { return d; },
  };
  const PlanActionHooks hooks{
      .exec = [launch](const std::vector<std::string>& args) { return execSarvikCommand(args, launch); },
      .prepareInventory = [](std::string_view) -> Status { return {}; },
  };
  // The document has no console_password, so it appears unchanged in the expected debug line.
  const std::string document = R"({"primary_host":"h"})";

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LogCapture capture(spdlog::level::debug);
    // ASSERT ends the whole test at the first failed launch, since expectations about that run's
    // log would mean nothing.
    ASSERT_TRUE(runQxadmAction("install", document, c.flags, hooks));
    std::vector<std::string> logged;
    // The log shows each argument through singleLine, so the expected text applies it too; the
    // newline case then expects the escaped form.
    for (const auto& arg : c.shown) logged.push_back(singleLine(arg));
    const std::string list = fmt::format("{}", fmt::join(logged, " "));

    // Contains needs one whole message to equal the line, not merely hold it.
    EXPECT_THAT(capture.messages(spdlog::level::info), ::testing::Contains("Sarvik flags: [" + list + "]"));
    EXPECT_THAT(capture.messages(spdlog::level::debug),
                ::testing::Contains("Executing sarvik command: sarvik --no-host-key-check plan run qxadm::install "
                                    "--params " +
                                    document + " " + list + " --log-level debug"));
    // This check covers every level and message, so a secret shown anywhere besides the two lines
    // above still fails the case.
    EXPECT_FALSE(capture.anyContains("S3cr"));
  }
}

}  // namespace
}  // namespace otx::runner
