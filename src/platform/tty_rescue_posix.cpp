/*
 * Implements TerminalRescue with a fixed global array of slots made of atomics and plain data, so
 * rescueSlot can run in a signal handler without allocating or locking. The constructor claims a
 * free slot by exchanging used and copies in the output descriptor and the saved termios settings.
 * arm stores bytes between clearing and setting armed. rescue and rescueTerminals exchange armed
 * to false, so each arm is acted on at most once. They then write the optional line end and the
 * bytes with writeBriefly, restore the settings at once and drop unread input.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/tty_raw_posix.h"
#include "platform/tty_rescue.h"

namespace otx::platform {

namespace {

// Longer byte strings are cut to this length by arm.
constexpr std::size_t kMaxBytes = 120;
// 10 waits of 10 ms each cap a stalled output at about 100 ms.
constexpr int kWriteWaits = 10;       // times 10 ms: how long a stalled output may hold us
constexpr std::string_view kLineEnd = "\r\n";

// Fixed slots: a signal handler can neither allocate nor lock.
struct Slot {
  std::atomic<bool> used{false};
  std::atomic<bool> armed{false};
  std::atomic<bool> finishLine{false};
  int outFd = -1;
  int ttyFd = -1;
  struct termios settings {};
  std::array<char, kMaxBytes> bytes{};
  std::atomic<std::size_t> length{0};
};

// Eight slots; a ninth live rescue leaves slot_ at -1, and its methods then do nothing.
std::array<Slot, 8> gSlots;

// Writes without blocking for more than about kWriteWaits * 10 ms.
void writeBriefly(int fd, const char* p, std::size_t n) {
  // O_NONBLOCK is set only for these writes so that a stalled output returns EAGAIN instead of
  // blocking; the original flags go back afterwards.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int waits = 0;
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    // Up to 10 polls of 10 ms each; after that, whatever is left is dropped.
    if (w < 0 && errno == EAGAIN && waits++ < kWriteWaits) {
      struct pollfd pf {fd, POLLOUT, 0};
      ::poll(&pf, 1, 10);
      continue;
    }
    // A write of 0 bytes, another error, or used-up waits ends the attempt.
    break;
  }
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

void rescueSlot(Slot& s) {
  // Exchanging armed makes a rescue that races another, such as a signal during rescueTerminals,
  // act only once.
  if (!s.armed.exchange(false)) return;
  // errno is saved and restored so the interrupted code sees its own value.
  const int saved = errno;
  if (s.finishLine.load()) writeBriefly(s.outFd, kLineEnd.data(), kLineEnd.size());
  writeBriefly(s.outFd, s.bytes.data(), s.length.load());
  if (s.ttyFd >= 0) {
    // At once, not after the output drained (it may never drain); what was
    // typed and not read stays out of the shell.
    ::tcsetattr(s.ttyFd, TCSANOW, &s.settings);
    ::tcflush(s.ttyFd, TCIFLUSH);
  }
  errno = saved;
}

}  // namespace

TerminalRescue::TerminalRescue(int outFd, const RawMode* raw) {
  for (std::size_t i = 0; i < gSlots.size(); ++i) {
    auto& s = gSlots[i];
    if (s.used.exchange(true)) continue;
    s.outFd = outFd;
    s.ttyFd = -1;
    // The settings are copied now. With a null or moved-from raw mode, ttyFd stays -1 and a rescue
    // only writes bytes.
    if (raw && raw->saved_) {
      s.ttyFd = raw->saved_->fd;
      s.settings = raw->saved_->original;
    }
    slot_ = static_cast<int>(i);
    return;
  }
}

TerminalRescue::~TerminalRescue() {
  if (slot_ < 0) return;
  auto& s = gSlots[static_cast<std::size_t>(slot_)];
  // armed is cleared before used, so a slot being freed is not rescued.
  s.armed = false;
  s.used = false;
}

void TerminalRescue::arm(std::string_view bytes) {
  if (slot_ < 0) return;
  auto& s = gSlots[static_cast<std::size_t>(slot_)];
  s.armed = false;  // not read half-written
  // For example, 200 bytes are cut to the first 120.
  const std::size_t n = std::min(bytes.size(), kMaxBytes);
  std::memcpy(s.bytes.data(), bytes.data(), n);
  // length is stored before armed becomes true, so a rescue that sees the slot armed also sees the
  // full length.
  s.length = n;
  s.armed = true;
}

void TerminalRescue::setFinishLine(bool on) {
  if (slot_ >= 0) gSlots[static_cast<std::size_t>(slot_)].finishLine = on;
}

void TerminalRescue::disarm() {
  if (slot_ >= 0) gSlots[static_cast<std::size_t>(slot_)].armed = false;
}

void TerminalRescue::rescue() {
  if (slot_ >= 0) rescueSlot(gSlots[static_cast<std::size_t>(slot_)]);
}

void rescueTerminals() {
  for (auto& s : gSlots) {
    // Only claimed slots are visited; unarmed ones return at once inside rescueSlot.
    if (s.used.load()) rescueSlot(s);
  }
}

}  // namespace otx::platform
