// The pseudo-terminal test driver needs a POSIX pseudo-terminal; on Windows
// (ConPTY) it is not provided, and these calls report that plainly.
#include <io.h>
#include <windows.h>

#include "platform/pty.h"

namespace otx::platform {

Result<PtyChild> spawnInPty(const PtyOptions&) { return fail("pseudo-terminals are not supported here"); }

Status resizePty(int, int, int) { return fail("pseudo-terminals are not supported here"); }

// The signal number is ignored: any signal ends the process at once with exit code 1, so no
// handler in the target runs.
Status sendSignal(int pid, int) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (!h) return fail("opening the process");
  const BOOL ok = TerminateProcess(h, 1);
  CloseHandle(h);
  if (!ok) return fail("ending the process");
  return {};
}

std::optional<int> waitChild(int pid, std::chrono::milliseconds timeout) {
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return -1;
  std::optional<int> out;
  // The timeout is passed as milliseconds, as WaitForSingleObject takes them; on a timeout out
  // stays empty (nullopt), and a process that cannot be opened gives -1.
  if (WaitForSingleObject(h, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    // The exit code is returned as it is, with no 128 + signal mapping as on POSIX.
    GetExitCodeProcess(h, &code);
    out = static_cast<int>(code);
  }
  CloseHandle(h);
  return out;
}

// Pseudo-terminal tests run on POSIX systems only.
std::optional<TerminalModes> terminalModes(int) { return std::nullopt; }
std::optional<TerminalModes> freshPtyModes() { return std::nullopt; }
Result<PtyPair> openPtyPair() { return fail("no pseudo-terminals here"); }

bool terminalIsCooked(int fd) {
  DWORD mode = 0;
  // A descriptor that is not a console, such as a pipe, reads as not cooked.
  if (!GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode)) return false;
  return (mode & ENABLE_ECHO_INPUT) && (mode & ENABLE_LINE_INPUT);
}

Result<PipeFds> openPipe() {
  int fds[2];
  // A 64 KiB buffer in binary mode, so bytes pass through without newline translation.
  if (_pipe(fds, 65536, 0x8000 /* _O_BINARY */) != 0) return fail("creating a pipe");
  return PipeFds{fds[0], fds[1]};
}

void closeFd(int fd) {
  if (fd >= 0) _close(fd);
}

}  // namespace otx::platform
