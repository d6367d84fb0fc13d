#pragma once
// Text helpers for terminal views. Views are UTF-8 strings that may carry ANSI
// escape sequences (styling); every width here is in terminal cells, measured
// per grapheme cluster, and escape sequences count as zero cells.
//
// Wrapping keeps styling intact across the line breaks it inserts: a line that
// ends while SGR attributes are active gets a reset at its end and the active
// attributes again at the start of the next line, so every line can be drawn on
// its own.

#include <string>
#include <string_view>
#include <vector>

namespace otx::ui {

// Cells taken by `s` drawn on one line. Line breaks and other control
// characters take no cells; escape sequences take none; an invalid UTF-8 byte
// takes one (it is drawn as a replacement character).
int displayWidth(std::string_view s);

// Width of the widest line of `s` (lines separated by "\n").
int blockWidth(std::string_view s);

// Number of lines of `s`: one more than its count of "\n" (so "" is one line).
int blockHeight(std::string_view s);

// The lines of `s` split at "\n" (a trailing "\r" is kept). Views into `s`.
std::vector<std::string_view> splitLines(std::string_view s);

// `s` without its escape sequences (CSI, OSC, and two-byte ESC sequences).
std::string stripAnsi(std::string_view s);

// Breaks lines at blanks so that no line is wider than `width` cells. A word
// wider than `width` stays whole on its own line. Blanks at an inserted break
// are dropped; existing line breaks and leading indentation are kept.
// width <= 0 returns the text unchanged.
std::string wordWrap(std::string_view s, int width);

// Breaks every line that is wider than `width` cells at exactly `width` cells,
// regardless of words. A character wider than `width` gets a line of its own.
// width <= 0 returns the text unchanged.
std::string hardWrap(std::string_view s, int width);

// Word wrap, with words wider than `width` broken at `width` cells. The usual
// wrap for prose of unknown content (host names, paths, long URLs).
std::string wrap(std::string_view s, int width);

// Cuts each line of `s` to at most `width` cells. When a line is cut, `tail`
// (for example "…") takes the last cells. Styling active at the cut is reset.
std::string truncate(std::string_view s, int width, std::string_view tail = {});

// `s` followed by blanks up to `width` cells (nothing added when it is already
// as wide). Single line.
std::string padRight(std::string_view s, int width);

// `s` repeated n times (n <= 0 gives "").
std::string repeat(std::string_view s, int n);

}  // namespace otx::ui
