// Windows consoles: descriptors are C runtime descriptors whose handles come
// from _get_osfhandle. Raw mode is the console's virtual-terminal input mode,
// which delivers the same escape sequences a Unix terminal sends.
#include <io.h>
#include <windows.h>

#include "platform/tty.h"

namespace otx::platform {

namespace {

// _get_osfhandle maps a C runtime descriptor to its Windows handle; a negative descriptor gives
// INVALID_HANDLE_VALUE, so the console calls on it fail.
HANDLE handleOf(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

const Error kNoVirtualTerminal(
    "this console does not support virtual terminal sequences, which the full-screen wizard needs: "
    "use Windows Terminal, or the console of Windows 10 (1809) or later");

// The message carries the GetLastError number after `what`.
Error lastError(const char* what) { return Error(std::string(what) + ": error " + std::to_string(GetLastError())); }

}  // namespace

bool isTerminal(int fd) { return fd >= 0 && _isatty(fd) != 0; }

// Console programs read the console through their standard input only.
int openControllingTerminal() { return -1; }
// openControllingTerminal never opens anything here, so there is nothing to close.
void closeTerminal(int) {}

TerminalSize terminalSize(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handleOf(fd), &info)) return {};
  // The visible window's inclusive bounds give the size, e.g. Left 0 and Right 119 make a width of
  // 120. A failed call gives {0, 0}.
  return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

TerminalSize stdoutTerminalSize() { return terminalSize(1); }

// Both handles' modes and both code pages are saved, because raw mode changes output as well as
// input.
struct RawMode::Saved {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD inMode = 0;
  DWORD outMode = 0;
  UINT inCodePage = 0;
  UINT outCodePage = 0;
  bool active = false;
};

RawMode::RawMode(std::unique_ptr<Saved> saved) : saved_(std::move(saved)) {}
RawMode::RawMode(RawMode&&) noexcept = default;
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
  saved->in = handleOf(fd);
  // Output is always standard output, whichever descriptor is given for input.
  saved->out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!GetConsoleMode(saved->in, &saved->inMode)) return fail(lastError("reading console mode"));
  GetConsoleMode(saved->out, &saved->outMode);
  saved->inCodePage = GetConsoleCP();
  saved->outCodePage = GetConsoleOutputCP();
  RawMode mode(std::move(saved));
  if (auto st = mode.reenter(); !st) return fail(st.error());
  return mode;
}

// Each call builds its modes from the saved ones, so repeated calls do not compound changes.
Status RawMode::reenter() {
  if (!saved_) return {};
  DWORD in = saved_->inMode;
  in &= ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
  in |= ENABLE_VIRTUAL_TERMINAL_INPUT;
  // A console without virtual-terminal sequences would show the screens as
  // escape-code garbage: refuse with a message instead, leaving it as it was.
  if (!SetConsoleMode(saved_->out, saved_->outMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                       DISABLE_NEWLINE_AUTO_RETURN) ||
      !SetConsoleMode(saved_->in, in)) {
    // Undoes the output change whether the output or the input call failed; the input mode is
    // untouched in either case.
    SetConsoleMode(saved_->out, saved_->outMode);
    return fail(kNoVirtualTerminal);
  }
  // Both code pages are set to UTF-8; restore puts the saved ones back.
  SetConsoleCP(CP_UTF8);
  SetConsoleOutputCP(CP_UTF8);
  saved_->active = true;
  return {};
}

void RawMode::restore() {
  if (!saved_ || !saved_->active) return;
  SetConsoleMode(saved_->in, saved_->inMode);
  SetConsoleMode(saved_->out, saved_->outMode);
  SetConsoleCP(saved_->inCodePage);
  SetConsoleOutputCP(saved_->outCodePage);
  saved_->active = false;
}

// On Windows the wake "pipe" is an event; fds_[0] holds its handle value.
Result<WakePipe> WakePipe::create() {
  // A manual-reset event that starts clear. After notify it stays signalled, so every wait reports
  // kWoken until drain resets it.
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ev) return fail(lastError("creating wake event"));
  // The handle value is kept in fds_[0] as an int; fds_[1] stays -1.
  return WakePipe(static_cast<int>(reinterpret_cast<intptr_t>(ev)), -1);
}

WakePipe::WakePipe(WakePipe&& other) noexcept : fds_{other.fds_[0], other.fds_[1]} {
  other.fds_[0] = other.fds_[1] = -1;
}
WakePipe& WakePipe::operator=(WakePipe&& other) noexcept {
  if (this != &other) {
    if (fds_[0] >= 0) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds_[0])));
    fds_[0] = other.fds_[0];
    fds_[1] = other.fds_[1];
    other.fds_[0] = other.fds_[1] = -1;
  }
  return *this;
}
WakePipe::~WakePipe() {
  if (fds_[0] >= 0) CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds_[0])));
}

void WakePipe::notify() const { SetEvent(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds_[0]))); }
void WakePipe::drain() const { ResetEvent(reinterpret_cast<HANDLE>(static_cast<intptr_t>(fds_[0]))); }

namespace {

// Anonymous pipes cannot be waited on: look for data every few milliseconds,
// waiting on the wake event (or sleeping) in between.
WaitResult waitPipeReadable(HANDLE pipe, const WakePipe* wake, int timeoutMs) {
  constexpr DWORD kPollMs = 5;
  // With no timeout the deadline is never compared.
  const ULONGLONG deadline = timeoutMs < 0 ? 0 : GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    DWORD available = 0;
    // Peeking with no buffer reports how many bytes wait without taking any.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
      // A closed writer: the read that follows sees the end of the stream.
      return GetLastError() == ERROR_BROKEN_PIPE ? WaitResult::kReadable : WaitResult::kError;
    }
    if (available > 0) return WaitResult::kReadable;
    // The deadline is checked after the peek, so data present at the deadline still counts as
    // readable.
    if (timeoutMs >= 0 && GetTickCount64() >= deadline) return WaitResult::kTimeout;
    if (wake) {
      const HANDLE event = reinterpret_cast<HANDLE>(static_cast<intptr_t>(wake->readFd()));
      // Waiting up to 5 ms on the event both watches for a notify and serves as the pause between
      // peeks.
      if (WaitForSingleObject(event, kPollMs) == WAIT_OBJECT_0) return WaitResult::kWoken;
    } else {
      Sleep(kPollMs);
    }
  }
}

}  // namespace

WaitResult waitReadable(int fd, const WakePipe* wake, int timeoutMs) {
  if (fd >= 0 && GetFileType(handleOf(fd)) == FILE_TYPE_PIPE) return waitPipeReadable(handleOf(fd), wake, timeoutMs);
  HANDLE handles[2];
  DWORD n = 0;
  if (fd >= 0) handles[n++] = handleOf(fd);
  if (wake) handles[n++] = reinterpret_cast<HANDLE>(static_cast<intptr_t>(wake->readFd()));
  // Waits for any one handle. The input handle comes first and the wake event last, so index n - 1
  // is the wake when there is one.
  const DWORD r = WaitForMultipleObjects(n, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (r == WAIT_TIMEOUT) return WaitResult::kTimeout;
  if (r == WAIT_FAILED) return WaitResult::kError;
  const DWORD index = r - WAIT_OBJECT_0;
  // When both are signalled, WaitForMultipleObjects reports the lowest index, so input is reported
  // rather than the wake.
  if (wake && index == n - 1) return WaitResult::kWoken;
  return WaitResult::kReadable;
}

Result<std::size_t> readSome(int fd, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(handleOf(fd), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    // A closed writer is end of input, 0, as on POSIX.
    if (GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
    return fail(lastError("reading input"));
  }
  return static_cast<std::size_t>(got);
}

Status writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(handleOf(fd), data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr)) {
      return fail(lastError("writing output"));
    }
    // A short write drops the part written, and the loop writes the rest.
    data.remove_prefix(wrote);
  }
  return {};
}

}  // namespace otx::platform
