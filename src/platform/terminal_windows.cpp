// Windows consoles with virtual-terminal processing answer the same queries
// through their input; older consoles answer nothing and callers use defaults.
#include <io.h>
#include <windows.h>

#include "platform/terminal.h"
#include "platform/tty.h"

namespace otx::platform {

std::string queryTerminal(std::string_view request, std::chrono::milliseconds timeout) {
  if (!isTerminal(0) || !isTerminal(1)) return {};
  std::string answer;
  auto raw = RawMode::enter(0);
  if (!raw) return {};
  std::string out(request);
  out += "\x1b[c";
  if (!writeAll(1, out)) return {};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buf[256];
  while (answer.find("\x1b[?") == std::string::npos || answer.back() != 'c') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (waitReadable(0, nullptr, static_cast<int>(left.count())) != WaitResult::kReadable) break;
    auto n = readSome(0, buf, sizeof buf);
    if (!n || *n == 0) break;
    answer.append(buf, *n);
  }
  return answer;
}

}  // namespace otx::platform
