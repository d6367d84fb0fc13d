#pragma once
// Outside text (the runner's lines, the operator's documents and flags, what
// the primary server reports, settings from the environment) on its way into
// the console log.

#include <string>
#include <string_view>

namespace otx::runner {

// The text as shown: when the log goes to standard output and that is a
// terminal, every line of it neutralised (base/terminal_text.h) and the line
// feeds between them kept; as it is otherwise, so files and pipes keep the
// bytes.
std::string shownText(std::string_view text);

}  // namespace otx::runner
