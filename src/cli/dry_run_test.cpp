#include "cli/dry_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process.h"

namespace otx::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What a shell makes of `words`: each argument it passes, one per line of
// the output, framed so empty arguments and trailing blanks show.
std::string shellArgs(const std::string& words) {
  auto out = platform::runCollect("/bin/bash", {"-c", "for a in " + words + "; do printf '<%s>' \"$a\"; done"});
  EXPECT_TRUE(out) << (out ? "" : out.error().message());
  return out ? out->output : std::string();
}

TEST(ShellQuoteTest, TheShellReadsEveryWordBackByteForByte) {
  const std::string cases[] = {
      "plain",
      "--params",
      "",
      "two words",
      "it's",
      "'''",
      "$(touch pwned) `id` ${HOME} $HOME",
      "a;b|c&d>e<f",
      "back\\slash",
      "\"double\"",
      "{\"primary_host\":\"h\",\"note\":\"é ✓\"}",
      "*.json ~ ?",
      "line\nbreak",
      "tab\tand escape \x1b[31m and it's \\ too",
      "!history",
  };
  for (const auto& text : cases) {
    const std::string quoted = shellQuote(text);
    EXPECT_EQ(shellArgs(quoted), "<" + text + ">") << quoted;
    for (char c : quoted) {
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << "control byte in " << quoted;
    }
  }
  EXPECT_EQ(shellQuote("qxadm::install"), "qxadm::install");
}

TEST(DryRunReportTest, ShowsOneMaskedArgumentPerLineThatPastesBackAsTheSameVector) {
  const std::vector<std::string> argv = {"--no-host-key-check", "plan", "run", "qxadm::install", "--params",
                                         "{\"primary_host\":\"h\",\"note\":\"a b\"}", "--user", "admin"};
  const std::string report = dryRunReport("/home/op/my dir/.SProject", "sarvik", argv, nullptr);
  EXPECT_THAT(report, HasSubstr("Working directory:\n  '/home/op/my dir/.SProject'\n"));
  const auto start = report.find("  sarvik \\\n");
  ASSERT_NE(start, std::string::npos) << report;
  const auto end = report.find("\n\n", start);
  const std::string command = report.substr(start, end - start);
  EXPECT_EQ(std::count(command.begin(), command.end(), '\n'), static_cast<long>(argv.size()));

  std::string expected = "<sarvik>";
  for (const auto& arg : argv) expected += "<" + arg + ">";
  EXPECT_EQ(shellArgs(command), expected);
  EXPECT_THAT(report, HasSubstr("Inventory: none"));
}

TEST(DryRunReportTest, SecretsAreMaskedAndTheInventoryIsShown) {
  const std::vector<std::string> argv = {"--params", "{\"console_password\":\"Sup3r=Secret\"}",
                                         "--password", "hunter2", "--api-token=abc"};
  const std::string inventory = "all:\n  hosts:\n    h:\n";
  const std::string report = dryRunReport("/w", "sarvik", argv, &inventory);
  EXPECT_THAT(report, Not(HasSubstr("Sup3r")));
  EXPECT_THAT(report, Not(HasSubstr("hunter2")));
  EXPECT_THAT(report, Not(HasSubstr("abc")));
  EXPECT_THAT(report, HasSubstr("--password \\\n    '********'"));
  EXPECT_THAT(report, HasSubstr("Inventory (.SProject/inventory.yaml):\n  all:\n    hosts:\n      h:\n"));
}

}  // namespace
}  // namespace otx::cli
