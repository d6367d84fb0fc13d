#include "runner/shown_text.h"

#include "base/log.h"
#include "base/terminal_text.h"
#include "platform/tty.h"

namespace otx::runner {

std::string shownText(std::string_view text) {
  static const bool terminal = platform::isTerminal(1);
  if (!terminal || !log::toConsole()) return std::string(text);
  // A line feed only moves down a line: a multi-line document stays readable.
  std::string out;
  out.reserve(text.size());
  for (;;) {
    const auto end = text.find('\n');
    out += neutraliseForTerminal(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    out += '\n';
    text.remove_prefix(end + 1);
  }
}

}  // namespace otx::runner
