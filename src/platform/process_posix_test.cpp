#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/browser.h"
#include "platform/command_lookup.h"
#include "platform/env.h"
#include "platform/file_lock.h"

namespace otx::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder for scripts, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("otx-process-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // Writes an executable shell script and returns its path.
  std::string script(const std::string& name, const std::string& body) const {
    fs::path p = path_ / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }

 private:
  fs::path path_;
};

std::string readAll(InputPipe& pipe) {
  std::string out;
  std::array<char, 4096> buf;
  for (;;) {
    auto n = pipe.read(buf);
    EXPECT_TRUE(n.has_value());
    if (!n || *n == 0) return out;
    out.append(buf.data(), *n);
  }
}

TEST(Process, SeparatePipesKeepStreamsApartAndReportExitCode) {
  TempDir dir;
  auto prog = dir.script("both", "echo out1; echo err1 >&2; echo out2; exit 3\n");
  Process p(ProcessOptions{prog, {}, {}});
  auto out = p.stdoutPipe();
  auto err = p.stderrPipe();
  ASSERT_TRUE(out && err);
  ASSERT_TRUE(p.start());
  std::string errText;
  std::thread errReader([&] { errText = readAll(*err); });
  std::string outText = readAll(*out);
  errReader.join();
  auto code = p.wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 3);
  EXPECT_EQ(outText, "out1\nout2\n");
  EXPECT_EQ(errText, "err1\n");
}

TEST(Process, ArgumentsReachTheChildVerbatimWithoutAShell) {
  TempDir dir;
  const std::vector<std::string> args = {"two words", "$HOME", "a;b", "\"q\"", "", "*", "{\"k\": 1}"};
  auto run = runCollect("printf", [&] {
    std::vector<std::string> a = {"[%s]\\n"};
    a.insert(a.end(), args.begin(), args.end());
    return a;
  }());
  ASSERT_TRUE(run) << run.error().message();
  EXPECT_EQ(run->output, "[two words]\n[$HOME]\n[a;b]\n[\"q\"]\n[]\n[*]\n[{\"k\": 1}]\n");
  EXPECT_EQ(run->exitCode, 0);
}

TEST(Process, RunCollectInterleavesStreamsInWorkdirWithNullInput) {
  TempDir dir;
  auto prog = dir.script("mixed", "echo a; echo b >&2; pwd; cat; echo c\n");
  auto run = runCollect(prog, {}, dir.path().string());
  ASSERT_TRUE(run) << run.error().message();
  EXPECT_EQ(run->exitCode, 0);
  // `cat` reads the null device, so it ends at once and adds nothing.
  EXPECT_EQ(run->output, "a\nb\n" + fs::canonical(dir.path()).string() + "\nc\n");
}

TEST(Process, StartFailuresAreErrorValues) {
  TempDir dir;
  auto notExec = dir.path() / "plain.txt";
  std::ofstream(notExec) << "data";
  struct Case {
    std::string program;
    std::string workdir;
  };
  const Case cases[] = {
      {"otx-no-such-program-xyz", ""},
      {(dir.path() / "missing").string(), ""},
      {notExec.string(), ""},
      {"sh", (dir.path() / "no-such-dir").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " in " + c.workdir);
    Process p(ProcessOptions{c.program, {"-c", "exit 0"}, c.workdir});
    auto out = p.stdoutPipe();
    ASSERT_TRUE(out);
    EXPECT_FALSE(p.start());
    EXPECT_FALSE(p.started());
    // The write end was closed with the failed start: the reader sees the end.
    EXPECT_EQ(readAll(*out), "");
    EXPECT_FALSE(runCollect(c.program, {"-c", "exit 0"}, c.workdir));
  }
}

TEST(Process, SignalDeathReports128PlusSignal) {
  auto selfKilled = runCollect("sh", {"-c", "echo before; kill -TERM $$; echo after"});
  ASSERT_TRUE(selfKilled);
  EXPECT_EQ(selfKilled->exitCode, 128 + 15);
  EXPECT_EQ(selfKilled->output, "before\n");

  Process p(ProcessOptions{"sleep", {"30"}, {}});
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(p.kill());
  auto code = p.wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 128 + 9);
  EXPECT_FALSE(p.kill()) << "a reaped child must not be signalled again";
}

TEST(Process, ChildInheritsOnlyTheStandardStreams) {
  // A descriptor opened without close-on-exec, as careless code elsewhere might.
  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  int high = ::fcntl(leaked, F_DUPFD, 60);
  ASSERT_GE(high, 60);
  // ls lists /proc/self/fd through one descriptor of its own (3).
  auto run = runCollect("ls", {"/proc/self/fd"});
  ::close(high);
  ::close(leaked);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->output, "0\n1\n2\n3\n");
}

TEST(Process, PipesAreRequestedOnlyBeforeStart) {
  Process p(ProcessOptions{"true", {}, {}});
  ASSERT_TRUE(p.stdoutPipe());
  EXPECT_FALSE(p.stdoutPipe());
  EXPECT_FALSE(p.combinedOutputPipe());
  ASSERT_TRUE(p.start());
  EXPECT_FALSE(p.stderrPipe());
  EXPECT_FALSE(p.start());
  ASSERT_TRUE(p.wait());
  EXPECT_FALSE(p.wait());
}

// A child that ends with its parent is started another way (fork and exec);
// it behaves as any other child.
TEST(Process, AChildThatEndsWithItsParentGetsTheSameStreamsFailuresAndDescriptors) {
  TempDir dir;
  ProcessOptions streams{"sh", {"-c", "echo out; echo err >&2; exit 3"}, {}};
  streams.endWithParent = true;
  Process p(streams);
  auto out = p.stdoutPipe();
  auto err = p.stderrPipe();
  ASSERT_TRUE(out && err);
  ASSERT_TRUE(p.start());
  EXPECT_EQ(readAll(*out), "out\n");
  EXPECT_EQ(readAll(*err), "err\n");
  EXPECT_EQ(p.wait().value_or(-1), 3);

  for (const auto& [program, workdir] : std::vector<std::pair<std::string, std::string>>{
           {"otx-no-such-program-xyz", ""}, {"sh", (dir.path() / "no-such-dir").string()}}) {
    ProcessOptions bad{program, {"-c", "exit 0"}, workdir};
    bad.endWithParent = true;
    Process q(bad);
    auto pipe = q.stdoutPipe();
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(q.start()) << program;
    EXPECT_FALSE(q.started());
    EXPECT_EQ(readAll(*pipe), "");
  }

  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  int kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(kept, 0);
  ProcessOptions listing{"ls", {"/proc/self/fd"}, {}};
  listing.endWithParent = true;
  listing.keepOpen = kept;
  Process l(listing);
  auto lsOut = l.stdoutPipe();
  ASSERT_TRUE(lsOut);
  ASSERT_TRUE(l.start());
  ::close(leaked);
  ::close(kept);
  // The kept descriptor is 3; ls's own is 4.
  EXPECT_EQ(readAll(*lsOut), "0\n1\n2\n3\n4\n");
  EXPECT_EQ(l.wait().value_or(-1), 0);
}

// The lock a child keeps open stays held for as long as the child lives,
// even once this process let go of its own descriptor.
TEST(Process, AKeptLockIsHeldUntilTheChildIsGone) {
  TempDir dir;
  const std::string lockPath = (dir.path() / "folder.lock").string();
  auto taken = tryLockFile(lockPath, "1\n");
  ASSERT_TRUE(taken && *taken);
  ProcessOptions options{"sleep", {"60"}, {}};
  options.keepOpen = (*taken)->nativeHandle();
  Process child(options);
  ASSERT_TRUE(child.start());
  taken->reset();  // our descriptor is closed

  auto again = tryLockFile(lockPath, "2\n");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->has_value()) << "the child holds the lock";

  ASSERT_TRUE(child.kill());
  ASSERT_TRUE(child.wait());
  auto after = tryLockFile(lockPath, "2\n");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->has_value()) << "released with the child";
}

// A parent killed outright (SIGKILL, no chance to clean up) takes the child
// with it. This test process adopts the orphan (a subreaper) so that it can
// see it end.
TEST(Process, AChildThatEndsWithItsParentDiesWhenTheParentIsKilled) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ::close(report[0]);
    ProcessOptions options{"sleep", {"600"}, {}};
    options.endWithParent = true;
    auto* child = new Process(options);  // never destroyed: the parent is killed
    if (!child->start()) ::_exit(1);
    const long pid = child->id();
    if (::write(report[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(report[1]);
  long child = -1;
  ASSERT_EQ(::read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  ::close(report[0]);
  ASSERT_EQ(::kill(parent, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);

  // Adopted by this process once its parent is gone: reaped here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pid_t reaped = 0;
  while (reaped == 0 && std::chrono::steady_clock::now() < deadline) {
    reaped = ::waitpid(static_cast<pid_t>(child), &status, WNOHANG);
    if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (reaped == 0) ::kill(static_cast<pid_t>(child), SIGKILL);
  ASSERT_EQ(reaped, static_cast<pid_t>(child)) << "the child outlived its killed parent";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A signal watcher signals a child's group from its own thread while the
// thread that waits for the child may still be starting it: the first
// signalGroup() that succeeds reaches the started child. (The thread
// sanitizer build checks that the process id is read safely meanwhile.)
TEST(Process, AGroupIsSignalledFromAnotherThreadWhileItStarts) {
  ProcessOptions options{"sleep", {"600"}, {}};
  options.ownGroup = true;
  Process child(options);
  std::atomic<bool> started{false};
  Status startStatus;
  std::thread starter([&] {
    startStatus = child.start();
    started = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool signalled = false;
  while (std::chrono::steady_clock::now() < deadline) {
    const bool startReturned = started;
    // Signal 0 only asks whether the group exists.
    if (child.signalGroup(0)) {
      signalled = true;
      break;
    }
    if (startReturned) break;  // started before this try, yet no group
    std::this_thread::yield();
  }
  starter.join();
  ASSERT_TRUE(startStatus.has_value()) << startStatus.error().message();
  ASSERT_TRUE(signalled) << "the started child's group was never reachable";
  ASSERT_TRUE(child.signalGroup(SIGTERM).has_value());
  auto code = child.wait();
  ASSERT_TRUE(code.has_value()) << code.error().message();
  EXPECT_EQ(*code, 128 + SIGTERM);
}

// Points PATH at one folder for the length of a test.
class PathOverride {
 public:
  explicit PathOverride(const std::string& value) : saved_(getEnv("PATH")) { (void)setEnv("PATH", value); }
  ~PathOverride() {
    if (saved_) (void)setEnv("PATH", *saved_);
    else (void)unsetEnv("PATH");
  }

 private:
  std::optional<std::string> saved_;
};

TEST(CommandLookup, FindsOnlyExecutablesOnPath) {
  TempDir dir;
  dir.script("otx-tool", "exit 0\n");
  std::ofstream(dir.path() / "otx-data") << "not a program";
  fs::create_directory(dir.path() / "otx-dir");
  PathOverride path("/nonexistent-otx:" + dir.path().string());

  EXPECT_TRUE(commandExists("otx-tool"));
  auto found = lookPath("otx-tool");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (dir.path() / "otx-tool").string());
  for (const char* name : {"otx-data", "otx-dir", "otx-missing", "", "/bin/sh"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(commandExists(name));
  }
}

TEST(Browser, OpensWebAddressesOnlyThroughTheHandlerWithoutWaiting) {
  TempDir dir;
  auto record = dir.path() / "opened";
  dir.script("xdg-open", "printf '%s\\n' \"$@\" > '" + record.string() + ".tmp'; mv '" + record.string() +
                             ".tmp' '" + record.string() + "'\n");
  PathOverride path(dir.path().string() + ":/usr/bin:/bin");

  for (const char* bad : {"-x", "file:///etc/passwd", "", "javascript:alert(1)"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(openBrowser(bad));
  }
  const std::string url = "https://example.test/a?b=c&d=$HOME";
  ASSERT_TRUE(openBrowser(url));
  // The handler runs in the background; give it a bounded while to record.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, url + "\n");
}

}  // namespace
}  // namespace otx::platform
