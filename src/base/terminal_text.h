#pragma once
// Text from outside (the runner's output lines, the operator's documents)
// made safe to put on a terminal, and values made safe to put in one log
// record.

#include <cstddef>
#include <string>
#include <string_view>

namespace otx {

// Keeps tabs and the colour and style sequences a terminal only paints with
// (ESC [ ... m setting colours, bold, faint, italic, underline, reverse, and
// their resets); shows every other escape or control sequence, and every
// character that is invisible or reorders text, as visible text, so nothing
// from outside can move the cursor, clear the screen, set the window title,
// write the clipboard, hide text or reorder what is shown:
//   ESC and other C0 controls  "^[", "^M", "^G", ...   DEL  "^?"
//   a style sequence that conceals, blinks or is unknown  "^[[8m"
//   C1 controls; bidirectional marks, embeddings, overrides and isolates;
//   zero-width characters and the line and paragraph separators
//                                                        "<U+009B>", "<U+202E>"
//   bytes that are not UTF-8                             "\x9B"
// Meant for terminals only: files and pipes get the text as it was.
std::string neutraliseForTerminal(std::string_view text);

// One unit of text as a terminal takes it: a well-formed UTF-8 character, or
// one byte that is not part of one.
struct TextUnit {
  std::size_t length;  // in bytes, at least 1
  bool plain;          // shown as written: neither a control (tab aside), nor
                       // a character neutraliseForTerminal() makes visible,
                       // nor a byte that is not UTF-8
};
// The unit starting at `at` (< text.size()).
TextUnit terminalUnit(std::string_view text, std::size_t at);

// The text with line breaks and other control characters written as escapes
// ("\n", "\r", "\x1B"), so that a logged value never splits its record.
std::string singleLine(std::string_view text);

// A value from outside set into a line of the program's own text on a
// terminal: singleLine(), then neutraliseForTerminal().
std::string oneLineForTerminal(std::string_view value);

}  // namespace otx
