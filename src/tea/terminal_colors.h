#pragma once
// What the terminal looks like: its background and foreground colours, and
// whether colour output is wanted at all.

#include <optional>
#include <string>
#include <string_view>

namespace otx::tea {

struct Rgb {
  int r = 0, g = 0, b = 0;  // 0..255
  bool operator==(const Rgb&) const = default;
};

// False when NO_COLOR is set to a non-empty value or TERM is "dumb".
// Read once and cached.
bool colorEnabled();

// True when the terminal's background is dark. Asked once (a colour query on
// the controlling terminal with a short timeout) and cached; dark when the
// terminal does not answer or there is none.
bool hasDarkBackground();

// The terminal's background / foreground colours, when it answered. Cached with
// hasDarkBackground().
std::optional<Rgb> backgroundColor();
std::optional<Rgb> foregroundColor();

// What the terminal had answered when the colour query gave up waiting
// (possibly nothing), or nothing when no query was sent. The rest of the
// answer may still arrive as input: the key reader discards it.
std::optional<std::string> colorQueryAnswer();

// Overrides what the terminal said (tests, and a program that already knows).
void setTerminalColors(std::optional<Rgb> background, std::optional<Rgb> foreground);

// Parses a colour answer ("rgb:RRRR/GGGG/BBBB", 1 to 4 hex digits a channel,
// or "#RRGGBB").
std::optional<Rgb> parseColorAnswer(std::string_view text);

// Relative luminance test: below the middle grey counts as dark.
bool isDark(Rgb c);

}  // namespace otx::tea
