/*
 * Drives programs on a POSIX pseudo-terminal for tests. spawnInPty forks with forkpty, so the
 * child gets the slave side as its terminal, and returns the master descriptor and pid that the
 * other calls take. resizePty and sendSignal act on those, and waitChild reaps the pid by polling.
 * The caller owns the master descriptor and closes it with closeFd.
 */
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/pty.h"

namespace otx::platform {

Result<PtyChild> spawnInPty(const PtyOptions& options) {
  if (options.argv.empty()) return fail("no program to start");
  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are made.
  std::vector<char*> argv;
  // The pointers point into options.argv, which the forked child keeps as its own copy of memory;
  // the trailing null ends the list for execv.
  for (const auto& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(options.cols);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return fail(std::string("starting a pseudo-terminal: ") + std::strerror(errno));
  if (pid == 0) {
    // Runs in the child only, so the environment changes never touch this process; an empty value
    // unsets the variable.
    for (const auto& [k, v] : options.env) {
      if (v.empty()) {
        ::unsetenv(k.c_str());
      } else {
        ::setenv(k.c_str(), v.c_str(), 1);
      }
    }
    // Exit code 126 means the working directory could not be entered, and 127 that execv returned
    // (argv[0] is used as a path, with no search of PATH); waitChild reports both as ordinary exit
    // statuses.
    if (!options.workdir.empty() && ::chdir(options.workdir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return PtyChild{master, pid};
}

Status resizePty(int masterFd, int cols, int rows) {
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (::ioctl(masterFd, TIOCSWINSZ, &ws) != 0) {
    return fail(std::string("resizing the pseudo-terminal: ") + std::strerror(errno));
  }
  return {};
}

Status sendSignal(int pid, int signo) {
  if (::kill(pid, signo) != 0) return fail(std::string("sending a signal: ") + std::strerror(errno));
  return {};
}

std::optional<int> waitChild(int pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so the loop keeps polling until the deadline.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A child killed by SIGKILL (9) gives 137.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    // EINTR retries; any other error, such as a pid that was already reaped, gives -1.
    if (r < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Test support only: a short sleep between looks at a child that is ending.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<TerminalModes> terminalModes(int fd) {
  struct termios t {};
  if (::tcgetattr(fd, &t) != 0) return std::nullopt;
  return TerminalModes{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag};
}

Result<PtyPair> openPtyPair() {
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    return fail(std::string("opening a pseudo-terminal: ") + std::strerror(errno));
  }
  ::close(slave);  // the program opens it by name
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  // The slave is already closed; the pseudo-terminal lives on while the master stays open, so a
  // program can open it by the returned path.
  return PtyPair{master, name};
}

std::optional<TerminalModes> freshPtyModes() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return std::nullopt;
  auto modes = terminalModes(master);
  ::close(slave);
  ::close(master);
  return modes;
}

bool terminalIsCooked(int fd) {
  struct termios t {};
  if (::tcgetattr(fd, &t) != 0) return false;
  return (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

Result<PipeFds> openPipe() {
  int fds[2];
  if (::pipe(fds) != 0) return fail(std::string("creating a pipe: ") + std::strerror(errno));
  return PipeFds{fds[0], fds[1]};
}

void closeFd(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace otx::platform
