#include "platform/command_line.h"

namespace otx::platform {

void appendQuotedArgument(std::string& line, std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    line += arg;
    return;
  }
  // Backslashes are literal except in a run that ends at a quote: there each
  // one is doubled and the quote escaped. A run at the very end is doubled
  // too, since the closing quote follows it.
  line.push_back('"');
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, '\\');
  line.push_back('"');
}

std::string quoteCommandLine(std::string_view program, std::span<const std::string> args) {
  std::string line;
  appendQuotedArgument(line, program);
  for (const auto& arg : args) {
    line.push_back(' ');
    appendQuotedArgument(line, arg);
  }
  return line;
}

}  // namespace otx::platform
