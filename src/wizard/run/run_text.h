#pragma once
// How a runner line is written to the run's log and how it reaches the
// operator's terminal.

#include <string>
#include <string_view>

namespace otx::wizard {

// The line as the log file keeps it: colour sequences (ESC up to the next
// "m") removed, then every line break, carriage return and tab.
std::string cleanString(std::string_view text);

// The cleaned line made harmless for a terminal: whatever escape or control
// is left (a title, a clipboard write, a bidirectional override) shows as
// visible text instead of acting.
std::string cleanForScreen(std::string_view text);

}  // namespace otx::wizard
