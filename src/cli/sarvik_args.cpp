#include "cli/sarvik_args.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "base/terminal_text.h"
#include "runner/secret_args.h"
#include "runner/shown_text.h"

namespace otx::cli {

std::vector<std::string> parseSarvikArgs(const std::vector<std::string>& values) {
  std::vector<std::string> out;
  for (const auto& value : values) {
    if (value.empty()) continue;
    const auto equals = std::count(value.begin(), value.end(), '=');
    if (equals > 1 || value.front() == '=') {
      // Only the flag's name is shown: its value may be a password that
      // itself holds an "=", and secrets never reach the log.
      spdlog::warn("Invalid flag: {}={}", runner::shownText(singleLine(value.substr(0, value.find('=')))),
                   runner::kSecretMask);
    } else if (equals == 0) {
      out.push_back("--" + value);
    } else {
      const auto at = value.find('=');
      out.push_back("--" + value.substr(0, at));
      out.push_back(value.substr(at + 1));
    }
  }
  return out;
}

}  // namespace otx::cli
