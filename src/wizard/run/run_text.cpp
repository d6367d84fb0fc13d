#include "wizard/run/run_text.h"

#include "base/terminal_text.h"

namespace otx::wizard {

// A plain scan rather than a regular expression: a 1 MB line must not cost
// more than one pass.
std::string cleanString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1b') {
      const std::size_t end = text.find('m', i + 1);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    if (c == '\n' || c == '\r' || c == '\t') continue;
    out += c;
  }
  return out;
}

std::string cleanForScreen(std::string_view text) { return neutraliseForTerminal(cleanString(text)); }

}  // namespace otx::wizard
