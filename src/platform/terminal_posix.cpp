/*
 * Implements queryTerminal on POSIX by opening its own descriptor on /dev/tty and putting it in
 * raw mode, so the answer is neither echoed nor held for a line. It writes the request followed by
 * a device-attributes request, then reads until the accumulated text holds an attributes answer or
 * the deadline passes. Raw mode is restored when the RawMode leaves its block, before the
 * descriptor is closed.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal.h"
#include "platform/tty.h"

namespace otx::platform {

namespace {

// A device-attributes answer: ESC [ ? <digits and ;> c
bool hasAttributesAnswer(const std::string& s) {
  // Every ESC [ ? start is tried in turn, since other answers may also begin that way.
  // "\x1b[?1;2c" matches, while "\x1b[?1;2" does not match until the final c arrives.
  for (std::size_t i = s.find("\x1b[?"); i != std::string::npos; i = s.find("\x1b[?", i + 1)) {
    std::size_t j = i + 3;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
    if (j < s.size() && s[j] == 'c') return true;
  }
  return false;
}

}  // namespace

std::string queryTerminal(std::string_view request, std::chrono::milliseconds timeout) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  // No controlling terminal: the empty answer tells callers to use their defaults.
  if (fd < 0) return {};
  std::string answer;
  {
    auto raw = RawMode::enter(fd);
    if (raw) {
      std::string out(request);
      out += "\x1b[c";
      if (writeAll(fd, out)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char buf[256];
        // The check runs over everything gathered so far, because an answer can arrive split
        // across several reads.
        while (!hasAttributesAnswer(answer)) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
              deadline - std::chrono::steady_clock::now());
          if (left.count() <= 0) break;
          // No wake pipe is used. A timeout or error ends the loop with whatever already arrived.
          if (waitReadable(fd, nullptr, static_cast<int>(left.count())) != WaitResult::kReadable) break;
          auto n = readSome(fd, buf, sizeof buf);
          // A read error or end of input also ends the loop.
          if (!n || *n == 0) break;
          answer.append(buf, *n);
        }
      }
    }
  }
  ::close(fd);
  return answer;
}

}  // namespace otx::platform
