/*
 * Tests shellQuote and dryRunReport by running their output through real shells and by scanning it
 * byte by byte. kWords holds awkward inputs: quotes, expansions, line feeds, control and C1 bytes,
 * invalid UTF-8, bidirectional and zero-width characters. shellReads feeds a quoted word to a
 * shell and frames what comes back, so each test compares byte strings. The round trip runs for
 * bash, dash, zsh and busybox, and any shell not installed is skipped rather than failed.
 */
#include "cli/dry_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/terminal_text.h"
#include "platform/command_lookup.h"
#include "platform/process.h"

namespace otx::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Byte strings a runner argument can hold (anything but NUL).
const std::string kWords[] = {
    "plain",
    "--params",
    "",
    "two words",
    "it's",
    "'''",
    "$(touch pwned) `id` ${HOME} $HOME",
    "a;b|c&d>e<f",
    "back\\slash",
    "a backslash and n: \\n, not a line break",
    "\"double\"",
    "{\"primary_host\":\"h\",\"note\":\"é ✓\"}",
    "*.json ~ ? {a,b}",
    "=zsh-expands-this",
    "line\nbreak",
    "ends with line breaks\n\n",
    "\n",
    "carriage\rreturn",
    "tab\tand escape \x1b[31m and it's \\ too",
    "\x1b]52;c;ZXZpbA==\x07",
    "!history !! !$",
    "del\x7f and \x01",
    "C1 \xc2\x9b" "2J",
    "non-UTF-8 \xff\xfe\x80 and \x83 alone",
    "right-to-left \xe2\x80\xae override",
    "zero width \xe2\x80\x8b\xe2\x80\x8d joiners",
    "% %s %% \\047 printf's own",
};

// What `shell` makes of `word`: the argument it passes, framed so empty
// arguments and trailing line breaks show.
std::string shellReads(const std::string& shell, const std::string& word) {
  // The word is spliced unquoted after "for a in", so the shell parses it exactly as pasted. Each
  // resulting argument prints as "<...>", so a word split in two shows as two frames, and an empty
  // one shows as "<>".
  auto program = platform::lookPath(shell);
  EXPECT_TRUE(program) << shell;
  if (!program) return {};
  std::vector<std::string> args{"-c", "for a in " + word + "; do printf '<%s>' \"$a\"; done"};
  // busybox is given the sh applet name before "-c" so it runs as a shell.
  if (shell == "busybox") args.insert(args.begin(), "sh");
  auto out = platform::runCollect(*program, args);
  EXPECT_TRUE(out) << (out ? "" : out.error().message());
  return out ? out->output : std::string();
}

class ShellRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!platform::lookPath(GetParam())) {
      GTEST_SKIP() << GetParam() << " is not installed on this machine (Debian package: " << GetParam() << ")";
    }
  }
};

// Both output kinds must read back identically. Terminal escapes must restore the same bytes that
// file output writes literally.
TEST_P(ShellRoundTrip, EveryWordReadsBackByteForByteInBothOutputs) {
  for (const auto output : {ReportOutput::kFile, ReportOutput::kTerminal}) {
    for (const auto& text : kWords) {
      const std::string quoted = shellQuote(text, output);
      EXPECT_EQ(shellReads(GetParam(), quoted), "<" + text + ">")
          << (output == ReportOutput::kFile ? "file: " : "terminal: ") << quoted;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellRoundTrip, ::testing::Values("bash", "dash", "zsh", "busybox"));

// Walks the terminal-quoted text by terminalUnit pieces. Every piece must be plain or a line feed,
// so no input byte reaches the screen raw.
TEST(ShellQuoteTest, ATerminalGetsNoControlOrInvisibleCharacterButLineFeeds) {
  for (const auto& text : kWords) {
    const std::string quoted = shellQuote(text, ReportOutput::kTerminal);
    for (std::size_t i = 0; i < quoted.size();) {
      const TextUnit unit = terminalUnit(quoted, i);
      EXPECT_TRUE(unit.plain || quoted[i] == '\n') << "byte " << i << " of " << quoted;
      i += unit.length;
    }
  }
  // The escape is split out as a printf substitution between two quoted runs. The trailing line
  // feed stays literal inside the quotes, where a substitution would lose it.
  EXPECT_EQ(shellQuote("a\x1b" "b\n", ReportOutput::kTerminal), "'a'\"$(printf '\\033')\"'b\n'");
  EXPECT_EQ(shellQuote("a\x1b" "b\n", ReportOutput::kFile), "'a\x1b" "b\n'");
  EXPECT_EQ(shellQuote("qxadm::install"), "qxadm::install");
  EXPECT_EQ(shellQuote(""), "''");
}

// The command block runs from the program line to the first blank line. Each of the n arguments
// adds one line feed, one after "sarvik" and one per continuation, so eight arguments give eight.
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
  // Pasting the whole multi-line block into bash must rebuild the exact argument vector, with the
  // program first.
  EXPECT_EQ(shellReads("bash", command), expected);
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
  // The inventory keeps its own indentation under the two added spaces, and the heading names the
  // inventory file.
  EXPECT_THAT(report, HasSubstr("Inventory (.SProject/inventory.yaml):\n  all:\n    hosts:\n      h:\n"));
}

// The secrets of every flag the masking rule names, whatever their values
// look like, and plain values that merely resemble escapes, exactly.
TEST(DryRunReportTest, MasksByFlagNameAndKeepsOtherBytesExact) {
  // Values that start with dashes are still masked. The masked text needs quotes because '*' is
  // not a bare-word character, as in '--pwd=********'. The last two cases check that a backslash-n
  // and a real line feed each stay as they are.
  const struct {
    std::vector<std::string> argv;
    std::string shown;
  } cases[] = {
      {{"--password", "--S3cr"}, "--password \\\n    '********'"},
      {{"--passwd", "S3cr"}, "--passwd \\\n    '********'"},
      {{"--sshpass", "S3cr"}, "--sshpass \\\n    '********'"},
      {{"--pwd=S3cr"}, "'--pwd=********'"},
      {{"--api-token", "-S3cr"}, "--api-token \\\n    '********'"},
      {{"--credential", "S3cr"}, "--credential \\\n    '********'"},
      {{"--params", "{\"console_password\":\"S3cr\"}"}, "'{\"console_password\":\"********\"}'"},
      {{"--note", "a\\nb"}, "--note \\\n    'a\\nb'"},
      {{"--note", "a\nb"}, "--note \\\n    'a\nb'"},
  };
  for (const auto& c : cases) {
    const std::string report = dryRunReport("/w", "sarvik", c.argv, nullptr);
    EXPECT_THAT(report, HasSubstr(c.shown)) << report;
    EXPECT_THAT(report, Not(HasSubstr("S3cr"))) << report;
  }
}

// Outside text reaches three places: an argument, the inventory and the working directory. None of
// it may reach the terminal raw.
TEST(DryRunReportTest, ATerminalSeesOutsideTextNeutralised) {
  const std::vector<std::string> argv = {"--note", "\xe2\x80\xae" "evil\x1b]52;c;eA==\x07"};
  const std::string inventory = "all:\n  hosts:\n    h\xe2\x80\xae\x1b[8m:\n";
  const std::string report = dryRunReport("/w/\xc2\x9b", "sarvik", argv, &inventory, ReportOutput::kTerminal);
  for (std::size_t i = 0; i < report.size();) {
    const TextUnit unit = terminalUnit(report, i);
    EXPECT_TRUE(unit.plain || report[i] == '\n') << "byte " << i << " of " << report;
    i += unit.length;
  }
  // Inventory lines are neutralised into visible notation by neutraliseForTerminal, not quoted.
  EXPECT_THAT(report, HasSubstr("h<U+202E>^[[8m:\n"));
  // The C1 character \xc2\x9b in the working directory becomes the octal escapes \302\233 inside
  // one printf substitution.
  EXPECT_THAT(report, HasSubstr("'/w/'\"$(printf '\\302\\233')\"\n"));
}

}  // namespace
}  // namespace otx::cli
