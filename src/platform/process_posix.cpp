#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/command_lookup.h"
#include "platform/process.h"
#include "platform/process_streams.h"

extern char** environ;

namespace otx::platform {
namespace {

std::string errnoText(int err) { return std::system_category().message(err); }

void closeFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

constexpr int kResetSignals[] = {SIGPIPE, SIGINT,  SIGQUIT, SIGTERM, SIGHUP,
                                 SIGCHLD, SIGTTIN, SIGTTOU, SIGUSR1, SIGUSR2};

// The descriptor a child keeps (ProcessOptions::keepOpen) is its number 3.
constexpr int kKeptFd = 3;

// Exit code of a wait status: the child's own code, or 128 + signal.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// ---- InputPipe ----

void InputPipe::close() {
  if (handle_ != kClosed) {
    ::close(static_cast<int>(handle_));
    handle_ = kClosed;
  }
}

Result<std::size_t> InputPipe::read(std::span<char> buf) {
  if (handle_ == kClosed) return fail("read from a closed pipe");
  for (;;) {
    ssize_t n = ::read(static_cast<int>(handle_), buf.data(), buf.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    return fail("read from pipe: " + errnoText(errno));
  }
}

Result<std::optional<std::size_t>> InputPipe::readFor(std::span<char> buf, std::chrono::milliseconds timeout) {
  if (handle_ == kClosed) return fail("read from a closed pipe");
  struct pollfd pfd {};
  pfd.fd = static_cast<int>(handle_);
  pfd.events = POLLIN;
  for (;;) {
    const int ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
    if (ready > 0) break;
    if (ready == 0) return std::optional<std::size_t>();
    if (errno != EINTR) return fail("poll pipe: " + errnoText(errno));
  }
  auto got = read(buf);
  if (!got) return fail(got.error());
  return std::optional<std::size_t>(*got);
}

// ---- Process ----

Result<ChildPipe> createChildPipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail("create pipe: " + errnoText(errno));
  return ChildPipe{InputPipe(fds[0]), fds[1]};
}

void closeChildEnd(std::intptr_t& end) {
  int fd = static_cast<int>(end);
  closeFd(fd);
  end = ProcessStreams::kNone;
}

struct Process::Impl {
  ProcessOptions options;
  ProcessStreams streams;

  // Set once by start(); read from any thread (a signal watcher signals the
  // group while another thread may still be starting the child).
  std::atomic<pid_t> pid{-1};
  // Guards `reaped` against a kill() racing the final waitpid(): once the
  // child is reaped its pid may belong to someone else.
  std::mutex mu;
  bool reaped = false;
  bool waitCalled = false;

  ~Impl() { streams.closeChildEnds(); }

  Status forkAndExec(const std::string& path);
};

// Only async-signal-safe calls between fork and exec: other threads may have
// held any lock at the fork. Everything the child needs is made before it.
Status Process::Impl::forkAndExec(const std::string& path) {
  std::vector<char*> argv;
  argv.reserve(options.args.size() + 2);
  argv.push_back(options.program.data());
  for (auto& arg : options.args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int keep = static_cast<int>(options.keepOpen);
  const bool endWithParent = options.endWithParent;
  const bool ownGroup = options.ownGroup;
  const char* dir = options.workdir.empty() ? nullptr : options.workdir.c_str();
  const int out = streams.outMode == OutputMode::kPipe ? static_cast<int>(streams.outWrite) : -1;
  const int err = streams.errMode == OutputMode::kPipe ? static_cast<int>(streams.errWrite) : -1;
  const bool outNull = streams.outMode == OutputMode::kDiscard;
  const bool errNull = streams.errMode == OutputMode::kDiscard;

  // The child reports a failure before exec (its errno) through this pipe;
  // a successful exec closes it empty.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail("create pipe: " + errnoText(errno));
  const pid_t parent = ::getpid();
  sigset_t all, old;
  sigfillset(&all);
  // No handler of ours may run in the child before its dispositions are reset.
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  const pid_t child = ::fork();
  if (child == 0) {
    auto die = [&](int e) {
      [[maybe_unused]] auto n = ::write(report[1], &e, sizeof e);
      ::_exit(127);
    };
    for (int sig : kResetSignals) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    if (ownGroup && ::setpgid(0, 0) != 0) die(errno);
    if (endWithParent) {
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) die(errno);
      // The parent may have died before the signal was asked for.
      if (::getppid() != parent) ::_exit(128 + SIGKILL);
    }
    const int reportFd = ::fcntl(report[1], F_DUPFD_CLOEXEC, kKeptFd + 1);
    if (reportFd < 0) die(errno);
    report[1] = reportFd;
    const int nul = ::open("/dev/null", O_RDWR);
    if (nul < 0) die(errno);
    if (::dup2(nul, 0) < 0) die(errno);
    if (out >= 0 ? ::dup2(out, 1) < 0 : (outNull && ::dup2(nul, 1) < 0)) die(errno);
    if (err >= 0 ? ::dup2(err, 2) < 0 : (errNull && ::dup2(nul, 2) < 0)) die(errno);
    int firstClosed = kKeptFd;
    if (keep >= 0) {
      if (keep == kKeptFd) {
        if (::fcntl(keep, F_SETFD, 0) != 0) die(errno);
      } else if (::dup2(keep, kKeptFd) < 0) {
        die(errno);
      }
      firstClosed = kKeptFd + 1;
    }
    if (dir != nullptr && ::chdir(dir) != 0) die(errno);
    if (reportFd > firstClosed) ::close_range(static_cast<unsigned>(firstClosed), static_cast<unsigned>(reportFd - 1), 0);
    ::close_range(static_cast<unsigned>(reportFd + 1), ~0U, 0);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    ::execve(path.c_str(), argv.data(), environ);
    die(errno);
  }
  const int forkErr = errno;
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The group exists as soon as start() returns, whichever of the two runs
  // first (the child's own call may not have happened yet).
  if (child > 0 && ownGroup) ::setpgid(child, child);
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return fail("start " + options.program + ": " + errnoText(forkErr));
  }
  int childErr = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &childErr, sizeof childErr);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got > 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return fail("start " + options.program + ": " + errnoText(childErr));
  }
  pid = child;
  return {};
}

Process::Process(ProcessOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;

Process::~Process() {
  if (!impl_) return;
  const pid_t pid = impl_->pid.load();
  if (pid <= 0) return;
  std::lock_guard lock(impl_->mu);
  if (impl_->reaped || impl_->waitCalled) return;
  ::kill(impl_->options.ownGroup ? -pid : pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  impl_->reaped = true;
}

ProcessStreams& streamsOf(Process::Impl& impl) { return impl.streams; }

bool Process::started() const { return impl_ && impl_->pid > 0; }

long Process::id() const {
  const pid_t pid = impl_ ? impl_->pid.load() : -1;
  return pid > 0 ? static_cast<long>(pid) : -1;
}

Status Process::start() {
  Impl& im = *impl_;
  if (im.pid > 0) return fail("process already started");

  struct ChildEndsCloser {
    Impl& im;
    ~ChildEndsCloser() { im.streams.closeChildEnds(); }
  } closer{im};

  auto path = lookPath(im.options.program);
  if (!path) return fail(path.error());

  if (!im.options.workdir.empty()) {
    struct stat st {};
    if (::stat(im.options.workdir.c_str(), &st) != 0)
      return fail("working directory " + im.options.workdir + ": " + errnoText(errno));
    if (!S_ISDIR(st.st_mode)) return fail("working directory " + im.options.workdir + ": not a directory");
  }

  // The parent-death signal and a kept descriptor need code between fork and
  // exec, which posix_spawn has no action for.
  if (im.options.endWithParent || im.options.keepOpen >= 0) return im.forkAndExec(*path);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  struct Cleanup {
    posix_spawn_file_actions_t* a;
    posix_spawnattr_t* t;
    ~Cleanup() {
      posix_spawn_file_actions_destroy(a);
      posix_spawnattr_destroy(t);
    }
  } cleanup{&actions, &attr};

  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  auto route = [&](int target, OutputMode mode, std::intptr_t writeEnd) {
    if (mode == OutputMode::kPipe && writeEnd != ProcessStreams::kNone) {
      posix_spawn_file_actions_adddup2(&actions, static_cast<int>(writeEnd), target);
    } else if (mode == OutputMode::kDiscard) {
      posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
    }
  };
  route(1, im.streams.outMode, im.streams.outWrite);
  route(2, im.streams.errMode, im.streams.errWrite);
  if (!im.options.workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, im.options.workdir.c_str());
  // Nothing of ours beyond the three standard streams reaches the child, even
  // descriptors another thread opened without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The child starts with no blocked signals and default dispositions, whatever
  // this process's threads block or ignore.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : kResetSignals) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (im.options.ownGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv;
  argv.reserve(im.options.args.size() + 2);
  argv.push_back(im.options.program.data());
  for (auto& arg : im.options.args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, path->c_str(), &actions, &attr, argv.data(), environ);
  if (rc != 0) return fail("start " + im.options.program + ": " + errnoText(rc));
  im.pid = pid;
  return {};
}

Result<int> Process::wait() {
  Impl& im = *impl_;
  const pid_t pid = im.pid.load();
  if (pid <= 0) return fail("process not started");
  {
    std::lock_guard lock(im.mu);
    if (im.waitCalled) return fail("process already waited for");
    im.waitCalled = true;
  }
  // Wait for the end without reaping, so kill() never signals a recycled pid.
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) return fail("wait: " + errnoText(errno));
  }
  std::lock_guard lock(im.mu);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail("wait: " + errnoText(errno));
  }
  im.reaped = true;
  return exitCodeOf(status);
}

Status Process::kill() {
  Impl& im = *impl_;
  const pid_t pid = im.pid.load();
  if (pid <= 0) return fail("process not started");
  std::lock_guard lock(im.mu);
  if (im.reaped) return fail("process already ended");
  if (::kill(pid, SIGKILL) != 0) return fail("kill: " + errnoText(errno));
  return {};
}

Status Process::signalGroup(int signal) {
  Impl& im = *impl_;
  const pid_t pid = im.pid.load();
  if (pid <= 0 || !im.options.ownGroup) return fail("process has no group of its own");
  // The group outlives a reaped leader while any member lives, and its id is
  // not reused meanwhile, so this is safe after wait() too.
  if (::kill(-pid, signal) != 0 && errno != ESRCH) return fail("signal group: " + errnoText(errno));
  return {};
}

Status Process::killGroup() { return signalGroup(SIGKILL); }

long currentProcessId() { return static_cast<long>(::getpid()); }

std::size_t maxArgumentBytes() {
  // MAX_ARG_STRLEN is 32 pages including the terminating NUL.
  return 32 * 4096 - 1;
}

}  // namespace otx::platform
