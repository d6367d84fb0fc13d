// SshSession calls that wait too long: a command over its time, and cancel()
// from another thread while a connect or a command waits.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "preflight/ssh_session.h"
#include "preflight/ssh_session_test_util.h"
#include "support/loopback_ports.h"

namespace otx::preflight {
namespace {

using ::testing::HasSubstr;
using otx::preflight::testing::SshSessionTest;
using otx::preflight::testing::SshdServer;
using otx::preflight::testing::kLongTimeout;
using otx::preflight::testing::kPatience;
using otx::testing::LoopbackListener;
using otx::testing::waitUntil;
using namespace std::chrono_literals;

// Runs `call` on another thread, cancels once `blocked` holds, and returns
// what the call returned; fails the test if the cancel does not end it.
template <class Call>
auto cancelWhile(Call call, const std::function<bool()>& blocked, const std::function<void()>& cancel) {
  auto calling = std::async(std::launch::async, call);
  EXPECT_TRUE(waitUntil(blocked, kPatience)) << "the call never got to wait";
  cancel();
  EXPECT_EQ(calling.wait_for(kPatience), std::future_status::ready) << "the cancel did not end the call";
  return calling.get();
}

TEST_F(SshSessionTest, CancelEndsAConnectThatWaitsForAnAnswer) {
  const LoopbackListener unanswered(LoopbackListener::Mode::kUnanswered);
  const LoopbackListener silent(LoopbackListener::Mode::kSilent);
  for (const LoopbackListener* listener : {&unanswered, &silent}) {
    SCOPED_TRACE(listener == &unanswered ? "no answer to the connect" : "no answer to the handshake");
    platform::ConnectionCanceller canceller;
    const int before = listener->queuedConnections();
    auto session = cancelWhile(
        [&] {
          return SshSession::connect(
              {.host = "127.0.0.1", .port = listener->port(), .user = "admin", .timeout = kLongTimeout}, canceller);
        },
        [&] {
          return listener == &unanswered ? listener->pendingConnects() >= 1 : listener->queuedConnections() > before;
        },
        [&] { canceller.cancel(); });
    ASSERT_FALSE(session.has_value());
    EXPECT_TRUE(isError(session.error(), platform::kCancelled)) << session.error().message();
    EXPECT_THAT(session.error().message(), HasSubstr("cancelled"));
  }
}

// A FIFO in the server's folder: a remote `cat` of it waits, in open(), until
// the test opens it for writing, and then reads until the gate is destroyed.
class Gate {
 public:
  explicit Gate(const std::string& path) : path_(path) { EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); }
  ~Gate() {
    release();
    unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // True once a reader waits on the FIFO (opening it needs one).
  bool openForWriting() {
    if (writer_ < 0) writer_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer_ >= 0;
  }
  // Lets a reader, waiting in open() or reading, through to the end of the
  // stream.
  void release() {
    openForWriting();
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }

 private:
  std::string path_;
  int writer_ = -1;
};

// The arguments of process `pid`, each ended by a NUL; empty once it is gone
// (it may go while being read).
std::string commandLineOf(const std::filesystem::path& pid) {
  std::string text;
  if (std::FILE* file = std::fopen((pid / "cmdline").c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// True while a process runs with exactly the arguments `argv` (the server is
// on this machine, so its commands are this machine's processes).
bool processRuns(const std::vector<std::string>& argv) {
  std::string wanted;
  for (const std::string& arg : argv) wanted += arg + '\0';
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    if (commandLineOf(it->path()) == wanted) return true;
  }
  return false;
}

TEST_F(SshSessionTest, CancelEndsARunningCommand) {
  auto session = loggedIn();
  ASSERT_TRUE(session.has_value()) << session.error().message();
  Gate gate(server_->folder() + "/gate-cancel");
  auto ran = cancelWhile([&] { return session->run("cat " + gate.path(), kLongTimeout); },
                         [&] { return gate.openForWriting(); }, [&] { session->cancel(); });
  ASSERT_FALSE(ran.has_value());
  EXPECT_TRUE(isError(ran.error(), platform::kCancelled)) << ran.error().message();
  auto after = session->run("true", kPatience);
  ASSERT_FALSE(after.has_value());
  EXPECT_TRUE(isError(after.error(), platform::kCancelled)) << after.error().message();
}

TEST_F(SshSessionTest, CommandOverItsTimeIsEndedAndReportedAsTimedOut) {
  auto session = loggedIn();
  ASSERT_TRUE(session.has_value()) << session.error().message();
  Gate gate(server_->folder() + "/gate-timeout");
  const std::vector<std::string> waiting{"cat", gate.path()};
  // Long enough for the command to have started on a loaded machine when
  // its time runs out.
  auto running = std::async(std::launch::async, [&] { return session->run("cat " + gate.path(), 4s); });
  EXPECT_TRUE(waitUntil([&] { return processRuns(waiting); }, kPatience)) << "the command never started";
  ASSERT_EQ(running.wait_for(kPatience), std::future_status::ready);
  auto ran = running.get();
  ASSERT_FALSE(ran.has_value());
  EXPECT_TRUE(isError(ran.error(), platform::kTimedOut)) << ran.error().message();
  EXPECT_THAT(ran.error().message(), HasSubstr("did not end within 4 s"));
  // The command was sent KILL. OpenSSH refuses signals in root's sessions,
  // which run without privilege separation; its log then shows the request.
  if (SshdServer::userName() == "root") {
    EXPECT_TRUE(waitUntil([&] { return server_->log().find("session_signal_req") != std::string::npos; }, kPatience))
        << server_->log();
  } else {
    EXPECT_TRUE(waitUntil([&] { return !processRuns(waiting); }, kPatience)) << "the command was left running";
  }
  // Once the command ends, the server closes its channel, which this session
  // gave up on: the next run reads that close and must not call back into
  // the run that timed out.
  gate.release();
  EXPECT_TRUE(waitUntil([&] { return !processRuns(waiting); }, kPatience));
  auto next = session->run("echo still here", kPatience);
  ASSERT_TRUE(next.has_value()) << next.error().message();
  EXPECT_EQ(next->output, "still here\n");
}

}  // namespace
}  // namespace otx::preflight
