#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/browser.h"
#include "platform/command_lookup.h"
#include "platform/env.h"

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
