#pragma once
// Text from outside (the runner's output lines, the operator's documents)
// made safe to put on a terminal, and values made safe to put in one log
// record.

#include <string>
#include <string_view>

namespace otx {

// Keeps colour and style sequences (ESC [ digits/";"/":" m) and tabs; shows
// every other escape or control sequence as visible text, so nothing from
// outside can move the cursor, clear the screen, set the window title, write
// the clipboard or reorder what is shown:
//   ESC and other C0 controls  "^[", "^M", "^G", ...   DEL  "^?"
//   C1 controls, bidirectional overrides and isolates    "<U+009B>", "<U+202E>"
//   bytes that are not UTF-8                             "\x9B"
// Meant for terminals only: files and pipes get the text as it was.
std::string neutraliseForTerminal(std::string_view text);

// The text with line breaks and other control characters written as escapes
// ("\n", "\r", "\x1B"), so that a logged value never splits its record.
std::string singleLine(std::string_view text);

}  // namespace otx
