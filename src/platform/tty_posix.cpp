/*
 * Implements tty.h on POSIX. Terminal checks and sizes use isatty and TIOCGWINSZ. RawMode keeps
 * the termios settings in RawMode::Saved, which the terminal rescue also reads. WakePipe is a
 * non-blocking pipe, and read and write loops retry interruptions. enter saves the original
 * settings and then calls reenter, which applies raw settings and marks them active. restore acts
 * only while active, so a destructor after an explicit restore does nothing. waitReadable polls
 * the descriptor and the wake pipe together, so another thread can end a wait with notify().
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tty.h"
#include "platform/tty_raw_posix.h"

namespace otx::platform {

namespace {

// Reads errno at once, so it must be called before anything else can change errno.
Error errnoError(const char* what) { return Error(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

bool isTerminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

void closeTerminal(int fd) {
  if (fd >= 0) ::close(fd);
}

TerminalSize terminalSize(int fd) {
  struct winsize ws {};
  // A negative descriptor or a failed ioctl gives {0, 0}, which known() reports as unknown.
  if (fd < 0 || ::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  // ws_col is the width and ws_row the height; a terminal reporting 0 stays unknown.
  return TerminalSize{ws.ws_col, ws.ws_row};
}

TerminalSize stdoutTerminalSize() { return terminalSize(STDOUT_FILENO); }

RawMode::RawMode(std::unique_ptr<Saved> saved) : saved_(std::move(saved)) {}
RawMode::RawMode(RawMode&&) noexcept = default;
// This object's own raw mode is restored before it takes over the other's, so the terminal it held
// is not left raw.
RawMode& RawMode::operator=(RawMode&& other) noexcept {
  if (this != &other) {
    restore();
    saved_ = std::move(other.saved_);
  }
  return *this;
}
RawMode::~RawMode() { restore(); }

Result<RawMode> RawMode::enter(int fd) {
  auto saved = std::make_unique<Saved>();
  saved->fd = fd;
  // The original settings are saved before anything changes; they are what restore and the rescue
  // put back.
  if (::tcgetattr(fd, &saved->original) != 0) return fail(errnoError("reading terminal settings"));
  RawMode mode(std::move(saved));
  if (auto st = mode.reenter(); !st) return fail(st.error());
  return mode;
}

// Starts from the saved original every time, so repeated reenter calls never compound changes. A
// moved-from object does nothing.
Status RawMode::reenter() {
  if (!saved_) return {};
  struct termios raw = saved_->original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // VMIN 1 with VTIME 0: a read waits for at least one byte, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed before the program started are kept and read.
  if (::tcsetattr(saved_->fd, TCSANOW, &raw) != 0) return fail(errnoError("entering raw mode"));
  saved_->active = true;
  return {};
}

void RawMode::restore() {
  // Nothing happens when not active or moved-from, which is what lets restore run more than once.
  if (!saved_ || !saved_->active) return;
  // TCSAFLUSH: input nobody read (late terminal answers, keys typed while
  // the program ended) does not spill into the shell.
  ::tcsetattr(saved_->fd, TCSAFLUSH, &saved_->original);
  saved_->active = false;
}

// Both ends are non-blocking, so notify never blocks on a full pipe and drain stops when the pipe
// is empty.
Result<WakePipe> WakePipe::create() {
  int fds[2];
  if (::pipe(fds) != 0) return fail(errnoError("creating wake pipe"));
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return WakePipe(fds[0], fds[1]);
}

// The source is set to -1 so its destructor closes nothing.
WakePipe::WakePipe(WakePipe&& other) noexcept : fds_{other.fds_[0], other.fds_[1]} {
  other.fds_[0] = other.fds_[1] = -1;
}
WakePipe& WakePipe::operator=(WakePipe&& other) noexcept {
  if (this != &other) {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
    fds_[0] = other.fds_[0];
    fds_[1] = other.fds_[1];
    other.fds_[0] = other.fds_[1] = -1;
  }
  return *this;
}
WakePipe::~WakePipe() {
  for (int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

void WakePipe::notify() const {
  const char b = 1;
  [[maybe_unused]] auto n = ::write(fds_[1], &b, 1);  // a full pipe already wakes
}

// Reads until read returns 0 or fails, as it does with EAGAIN once the non-blocking pipe is empty.
void WakePipe::drain() const {
  char buf[64];
  while (::read(fds_[0], buf, sizeof buf) > 0) {
  }
}

// The descriptor, when there is one, goes in slot 0 and the wake pipe after it. wakeIndex is
// therefore 0 when fd is negative. With neither, poll only sleeps until the timeout.
WaitResult waitReadable(int fd, const WakePipe* wake, int timeoutMs) {
  struct pollfd fds[2] = {};
  nfds_t n = 0;
  if (fd >= 0) {
    fds[n].fd = fd;
    fds[n].events = POLLIN;
    ++n;
  }
  const nfds_t wakeIndex = n;
  if (wake) {
    fds[n].fd = wake->readFd();
    fds[n].events = POLLIN;
    ++n;
  }
  for (;;) {
    const int r = ::poll(fds, n, timeoutMs < 0 ? -1 : timeoutMs);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::kError;
    }
    if (r == 0) return WaitResult::kTimeout;
    // The wake is checked before input, so a notify wins when both are ready.
    if (wake && (fds[wakeIndex].revents & POLLIN)) return WaitResult::kWoken;
    // Hang-up and error count as readable, so the read that follows reports end of input or the
    // error.
    if (fd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return WaitResult::kReadable;
    // Any other event combination polls again.
    if (fd >= 0 && (fds[0].revents & POLLNVAL)) return WaitResult::kError;
  }
}

Result<std::size_t> readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    // The terminal went away.
    if (errno == EIO) return std::size_t{0};  // the terminal went away
    return fail(errnoError("reading input"));
  }
}

Status writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A non-blocking descriptor that is full: wait with no limit until it is writable, then
      // retry.
      if (errno == EAGAIN) {
        struct pollfd p {fd, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      return fail(errnoError("writing output"));
    }
    // A short write drops what was written, and the loop writes the rest.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace otx::platform
