#include "cli/preflight_report.h"

#include <gtest/gtest.h>

namespace otx::cli {
namespace {

// What a host or a resolver said reaches a terminal made harmless, and a
// pipe on one line; the results keep their column.
TEST(PreflightReport, OutsideTextNeverDrivesTheTerminalAndStaysOnItsRow) {
  const preflight::CheckResults results = {
      {"DnsForward", "evil\x1b]0;owned\x07.example.test", preflight::Outcome::kFail, "lookup: no\nsuch name"}};
  const std::string terminal = preflightTable(results, ReportOutput::kTerminal);
  EXPECT_EQ(terminal.find("\x1b]0;owned"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find('\x07'), std::string::npos) << terminal;
  const std::string piped = preflightTable(results, ReportOutput::kFile);
  EXPECT_EQ(std::count(piped.begin(), piped.end(), '\n'), 2) << piped;
  EXPECT_NE(piped.find("fail    lookup: no\\nsuch name"), std::string::npos) << piped;
  EXPECT_EQ(preflightSummary(results), "1 check: 0 passed, 0 warnings, 1 failed, 0 skipped");
}

}  // namespace
}  // namespace otx::cli
