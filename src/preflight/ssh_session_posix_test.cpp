// SshSession against a real OpenSSH server on the loopback interface:
// connecting, logging in, running commands, and hosts that cannot be reached.
//
// Left out: a successful password login. The test server refuses passwords
// (PasswordAuthentication no), and letting one in would need an account with
// a known password, which the tests may not add to this machine. What is
// shown is the path's refusal wording and that the password stays out of it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process.h"
#include "preflight/ssh_session.h"
#include "preflight/ssh_session_test_util.h"
#include "support/black_hole.h"
#include "support/loopback_ports.h"

namespace otx::preflight {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using otx::preflight::testing::SshSessionTest;
using otx::preflight::testing::SshdServer;
using otx::preflight::testing::kLongTimeout;
using otx::preflight::testing::kPatience;
using otx::testing::LoopbackListener;
using namespace std::chrono_literals;

// Connecting alone is enough, because the host key is recorded during the handshake, before any
// login. The expected type is that of the test server's key.
TEST_F(SshSessionTest, RecordsTheHostKeyAsSshKeygenPrintsIt) {
  auto expected = server_->expectedFingerprint();
  ASSERT_TRUE(expected.has_value()) << expected.error().message();
  auto session = SshSession::connect(target());
  ASSERT_TRUE(session.has_value()) << session.error().message();
  EXPECT_EQ(session->hostKeyFingerprint(), *expected);
  EXPECT_EQ(session->hostKeyType(), "ssh-ed25519");
}

TEST_F(SshSessionTest, KeyLoginRunsCommandsAndReportsHowTheyEnded) {
  auto session = loggedIn();
  ASSERT_TRUE(session.has_value()) << session.error().message();

  // The server runs on this machine, so the remote uname -m must print exactly what the local one
  // prints.
  auto local = platform::runCollect("uname", {"-m"});
  ASSERT_TRUE(local.has_value() && local->exitCode == 0);
  auto machine = session->run("uname -m", kPatience);
  ASSERT_TRUE(machine.has_value()) << machine.error().message();
  EXPECT_EQ(machine->exitStatus, 0);
  EXPECT_EQ(machine->output, local->output);

  // Each case checks a different piece: an exit status, stdout and stderr kept apart, a NUL byte
  // kept inside the output (hence the explicit length 3), and a command that reads its empty
  // input.
  struct Case {
    const char* command;
    int status;
    std::string output;
    std::string errorOutput;
  } cases[] = {
      {"exit 3", 3, "", ""},
      {"echo out; echo err >&2; exit 7", 7, "out\n", "err\n"},
      {"printf 'a\\000b'", 0, std::string("a\0b", 3), ""},
      // Its input is empty, so it ends instead of waiting for the timeout.
      {"cat; echo read all", 0, "read all\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto ran = session->run(c.command, kPatience);
    ASSERT_TRUE(ran.has_value()) << ran.error().message();
    EXPECT_EQ(ran->exitStatus, c.status);
    EXPECT_EQ(ran->output, c.output);
    EXPECT_EQ(ran->errorOutput, c.errorOutput);
    EXPECT_FALSE(ran->truncated);
  }

  // $$ is the remote shell's own process, so the shell ends by its own signal. run() reports that
  // as an error with the signal's name, not as an exit status.
  auto killed = session->run("kill -TERM $$", kPatience);
  ASSERT_FALSE(killed.has_value());
  EXPECT_THAT(killed.error().message(), HasSubstr("was ended by signal TERM"));
}

// 3000000 bytes against a limit of 1000: keep() stores the first 1000 'x' and sets truncated, yet
// every byte is still read, so the later stderr line and exit status 4 arrive.
TEST_F(SshSessionTest, OutputPastTheLimitIsDroppedWhileTheCommandRunsToItsEnd) {
  auto session = loggedIn();
  ASSERT_TRUE(session.has_value()) << session.error().message();
  // Far more than libssh's receive window: the rest must still be read.
  auto ran = session->run("head -c 3000000 /dev/zero | tr '\\0' x; echo done >&2; exit 4", kLongTimeout, 1000);
  ASSERT_TRUE(ran.has_value()) << ran.error().message();
  EXPECT_EQ(ran->exitStatus, 4);
  EXPECT_EQ(ran->output, std::string(1000, 'x'));
  EXPECT_EQ(ran->errorOutput, "done\n");
  EXPECT_TRUE(ran->truncated);
}

// Each case logs in on a new connection, so one refused attempt cannot affect the next. An empty
// error means the login must pass and the remote whoami must name the case's user.
TEST_F(SshSessionTest, KeyLoginsPassOrSayWhatToFix) {
  const std::string user = SshdServer::userName();
  const std::string secret = SshdServer::lockedClientKeyPassphrase();
  const std::string absent = server_->folder() + "/absent_key";
  struct Case {
    const char* name;
    std::string user;
    std::string key;
    std::string passphrase;
    std::string error;  // empty: the login passes
  } cases[] = {
      {"authorized key", user, server_->clientKeyPath(), "", ""},
      {"authorized key with its passphrase", user, server_->lockedClientKeyPath(), secret, ""},
      {"key not authorized", user, server_->wrongClientKeyPath(), "", "the server refused the key for user " + user},
      {"unknown user", "otx-no-such-user", server_->clientKeyPath(), "",
       "the server refused the key for user otx-no-such-user"},
      {"key file missing", user, absent, "", "the private key " + absent + " cannot be read: file does not exist"},
      {"not a private key", user, server_->clientKeyPath() + ".pub", "", "is not a private key"},
      {"passphrase missing", user, server_->lockedClientKeyPath(), "",
       "the private key " + server_->lockedClientKeyPath() + " is protected by a passphrase, and none was given"},
      {"passphrase wrong", user, server_->lockedClientKeyPath(), "otx wrong passphrase",
       "the passphrase given for the private key " + server_->lockedClientKeyPath() + " is wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = SshSession::connect(target(c.user));
    ASSERT_TRUE(session.has_value()) << session.error().message();
    Status in = session->authenticateWithKey(c.key, c.passphrase);
    if (c.error.empty()) {
      ASSERT_TRUE(in.has_value()) << in.error().message();
      auto whoami = session->run("whoami", kPatience);
      ASSERT_TRUE(whoami.has_value()) << whoami.error().message();
      EXPECT_EQ(whoami->output, c.user + "\n");
      continue;
    }
    ASSERT_FALSE(in.has_value());
    // No error may contain the locked key's passphrase, whichever case produced it.
    EXPECT_THAT(in.error().message(), AllOf(HasSubstr(c.error), Not(HasSubstr(secret))));
    // A case that supplied its own passphrase, right or wrong, must not see it echoed back either.
    if (!c.passphrase.empty()) {
      EXPECT_THAT(in.error().message(), Not(HasSubstr(c.passphrase)));
    }
  }
}

// The test server refuses passwords. The error must name the user and the methods the server does
// accept, and the password must appear neither there nor in the server's log.
TEST_F(SshSessionTest, RefusedPasswordLoginSaysWhyAndKeepsThePasswordOut) {
  const std::string password = "otx-Secret-Pa55word";
  auto session = SshSession::connect(target());
  ASSERT_TRUE(session.has_value()) << session.error().message();
  Status in = session->authenticateWithPassword(password);
  ASSERT_FALSE(in.has_value());
  EXPECT_THAT(in.error().message(),
              AllOf(HasSubstr("does not accept password logins for user " + SshdServer::userName()),
                    HasSubstr("(it accepts: publickey)"), Not(HasSubstr(password))));
  EXPECT_THAT(server_->log(), Not(HasSubstr(password)));
}

// Three ways to fail. A closed port is refused. A listener that never answers the TCP connect
// times out in connectTcp. A silent one accepts TCP but never speaks SSH, so the handshake in
// start() times out.
TEST_F(SshSessionTest, HostsThatCannotBeReachedFailWithTheirReason) {
  const LoopbackListener unanswered(LoopbackListener::Mode::kUnanswered);
  const LoopbackListener silent(LoopbackListener::Mode::kSilent);
  const int closedPort = otx::testing::unusedLoopbackPort();
  struct Case {
    const char* name;
    int port;
    const Error& identity;
    std::string text;
  } cases[] = {
      {"nothing listens", closedPort, platform::kConnectionRefused,
       "cannot connect to 127.0.0.1:" + std::to_string(closedPort) + ": connection refused"},
      {"connect unanswered", unanswered.port(), platform::kTimedOut,
       "cannot connect to 127.0.0.1:" + std::to_string(unanswered.port()) + ", no answer within 500 ms: timed out"},
      {"server silent", silent.port(), platform::kTimedOut,
       "the SSH handshake with 127.0.0.1:" + std::to_string(silent.port()) +
           " failed, no answer within 500 ms: timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = SshSession::connect({.host = "127.0.0.1", .port = c.port, .user = "admin", .timeout = 500ms});
    ASSERT_FALSE(session.has_value());
    EXPECT_EQ(session.error().message(), c.text);
    EXPECT_TRUE(isError(session.error(), c.identity));
  }
}

TEST_F(SshSessionTest, AnAddressThatNeverAnswersTimesOut) {
  // Starts as a failure so the result still holds a value if the code inside the black-hole
  // network never runs.
  Result<SshSession> session = fail(Error("not tried"));
  const std::string why = otx::testing::inBlackHoleNetwork([&] {
    session = SshSession::connect({.host = otx::testing::kBlackHoledAddress, .user = "admin", .timeout = 1s});
  });
  // A non-empty reason means the black-hole network could not be set up, so the test is skipped.
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_FALSE(session.has_value());
  EXPECT_TRUE(isError(session.error(), platform::kTimedOut)) << session.error().message();
  // A 1 s timeout is worded by describeDuration as "1 s", not "1000 ms".
  EXPECT_THAT(session.error().message(), HasSubstr("no answer within 1 s: timed out"));
}

}  // namespace
}  // namespace otx::preflight
