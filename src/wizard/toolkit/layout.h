#pragma once
// How a wizard screen is put together: the terminal size it draws for, the
// title line with its progress, the error style, and the page layout of
// title, rule, body and key help.

#include <string>
#include <string_view>

namespace otx::wizard {

// The terminal size screens draw for: the last size noted (the wizard notes
// every size the terminal reports), else standard output's terminal, else
// 100 columns and 30 lines.
int terminalWidth();
int terminalHeight();
void noteTerminalSize(int width, int height);

// The screen: title and a rule the terminal's width, the body word-wrapped,
// the footer on the last lines. A body taller than the terminal is cut so
// that the footer stays in sight. An empty title draws no rule.
std::string printWithLayout(std::string_view title, std::string_view body, std::string_view footer);

// The title, then "Progress: N%" (step over total, rounded) ending at the
// terminal's right edge; "Progress: Interrupted" when either is -1, no
// progress when either is 0 or less.
std::string getTitle(std::string_view title, int step, int total);

// Validation and failure texts.
std::string errorStyle(std::string_view text);

// The title word of a mode: "install" gives "Install", "upgrade" "Upgrade";
// any other mode gives itself.
std::string_view modeTitle(std::string_view mode);

}  // namespace otx::wizard
