/*
 * Builds the text of the preflight report: a header row plus one row per check result, then a
 * one-line summary. The check, host and result columns are padded to their widest cell, and the
 * reason is left unpadded at the end of each line. Host and reason text go through shown(), which
 * uses oneLineForTerminal on a terminal and singleLine otherwise. Only a terminal gets colour, and
 * only in the result cell, chosen by outcome.
 */
#include "cli/preflight_report.h"

#include <algorithm>
#include <array>

#include "base/terminal_text.h"
#include "preflight/preflight_run.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace otx::cli {
namespace {

std::string shown(const std::string& text, ReportOutput output) {
  return output == ReportOutput::kTerminal ? oneLineForTerminal(text) : singleLine(text);
}

// Pads by display cells rather than bytes, so the columns line up even when the text holds
// multi-cell characters. Text already at or past the width is returned unchanged.
std::string padded(const std::string& text, int width) {
  const int cells = ui::displayWidth(text);
  return cells >= width ? text : text + std::string(static_cast<std::size_t>(width - cells), ' ');
}

const ui::Style& outcomeStyle(preflight::Outcome outcome) {
  const auto& theme = ui::theme();
  switch (outcome) {
    case preflight::Outcome::kPass: return theme.success;
    case preflight::Outcome::kWarn: return theme.caution;
    case preflight::Outcome::kFail: return theme.error;
    case preflight::Outcome::kSkipped: break;
  }
  // kSkipped, and any value the switch does not list, fall through to the dim style.
  return theme.dim;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string preflightTable(const preflight::CheckResults& results, ReportOutput output) {
  using Row = std::array<std::string, 4>;
  std::vector<Row> rows{{"CHECK", "HOST", "RESULT", "REASON"}};
  for (const auto& r : results) {
    rows.push_back({r.check, shown(r.host, output), std::string(preflight::outcomeName(r.outcome)),
                    shown(r.reason, output)});
  }
  // Only the first three columns are measured, because the reason is last on each line and needs
  // no padding. Header labels count too, so the check column is never narrower than "CHECK".
  std::array<int, 3> widths{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = std::max(widths[c], ui::displayWidth(row[c]));
  }
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    std::string result = padded(row[2], widths[2]);
    // Row i > 0 belongs to results[i - 1] because row 0 is the header. Colour is applied after
    // padding, so the style's escape codes never enter the width.
    if (i > 0 && output == ReportOutput::kTerminal) result = outcomeStyle(results[i - 1].outcome).render(result);
    out += padded(row[0], widths[0]) + "  " + padded(row[1], widths[1]) + "  " + result + "  " + row[3] + "\n";
  }
  return out;
}

std::string preflightSummary(const preflight::CheckResults& results) {
  const preflight::Tally t = preflight::tally(results);
  // Only the total and the warnings get singular and plural words. One failing result gives "1
  // check: 0 passed, 0 warnings, 1 failed, 0 skipped".
  return plural(static_cast<int>(results.size()), "check", "checks") + ": " + std::to_string(t.passed) + " passed, " +
         plural(t.warned, "warning", "warnings") + ", " + std::to_string(t.failed) + " failed, " +
         std::to_string(t.skipped) + " skipped";
}

}  // namespace otx::cli
