#include "preflight/ssh_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "preflight/ssh_session_test_util.h"

namespace otx::preflight {
namespace {

using ::testing::HasSubstr;
using testing::SshSessionTest;

// The checks over a connection opened as the run opens it.
CheckResults checkOver(const HostTarget& target, const PreflightOptions& options) {
  auto connection = platform::connectTcp(target.address, options.access.port, options.connectTimeout, target.canceller);
  if (!connection) return {{kSshPortCheck, target.host, Outcome::kFail, connection.error().message()}};
  return checkOverSsh(target, options, std::move(*connection));
}

const CheckResult* find(const CheckResults& results, const std::string& check) {
  for (const auto& r : results) {
    if (r.check == check) return &r;
  }
  return nullptr;
}

// The checks over a real login: the fingerprint shown is the server's own,
// and each later check reads this machine, which the server runs on.
TEST_F(SshSessionTest, ChecksOverARealLoginShowTheHostKeyAndReadTheHost) {
  PreflightOptions options;
  options.access.user = otx::testing::SshdServer::userName();
  options.access.privateKeyPath = server_->clientKeyPath();
  options.access.port = server_->port();
  const CheckResults results = checkOver({"qx1.example.test", "127.0.0.1", RoleMinimum{1, 0, 0}, {}}, options);
  ASSERT_EQ(results.size(), 5u);
  auto fingerprint = server_->expectedFingerprint();
  ASSERT_TRUE(fingerprint.has_value());
  const CheckResult* auth = find(results, kSshAuthCheck);
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(auth->outcome, Outcome::kPass) << auth->reason;
  EXPECT_THAT(auth->reason, HasSubstr("host key ssh-ed25519 " + *fingerprint));
  for (const char* check : {kSudoCheck, kResourcesCheck, kClockCheck}) {
    const CheckResult* r = find(results, check);
    ASSERT_NE(r, nullptr) << check;
    EXPECT_EQ(r->outcome, Outcome::kPass) << check << ": " << r->reason;
  }
  // This machine's system may or may not be on the supported list; either
  // way the check names what it found.
  const CheckResult* platform = find(results, kPlatformCheck);
  ASSERT_NE(platform, nullptr);
  EXPECT_NE(platform->outcome, Outcome::kSkipped);
  EXPECT_THAT(platform->reason, ::testing::Not(HasSubstr("unknown")));
}

TEST_F(SshSessionTest, WithoutALoginTheLaterChecksAreSkippedWithTheReason) {
  PreflightOptions options;
  options.access.user = otx::testing::SshdServer::userName();
  options.access.privateKeyPath = server_->wrongClientKeyPath();
  options.access.port = server_->port();
  auto fingerprint = server_->expectedFingerprint();
  ASSERT_TRUE(fingerprint.has_value());
  const CheckResults results = checkOver({"qx1.example.test", "127.0.0.1", {}, {}}, options);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].outcome, Outcome::kFail);
  EXPECT_THAT(results[0].reason, HasSubstr("refused the key"));
  EXPECT_THAT(results[0].reason, HasSubstr(*fingerprint));
  for (std::size_t i = 1; i < results.size(); ++i) {
    EXPECT_EQ(results[i].outcome, Outcome::kSkipped);
    EXPECT_EQ(results[i].reason, "no login");
  }
}

// Without a password or key the runner's own client logs in (an agent, the
// default keys); nothing is tried here and the operator is told so. A run
// cancelled before the host's turn opens no connection.
TEST_F(SshSessionTest, NoCredentialsWarnAndACancelledRunConnectsNowhere) {
  PreflightOptions options;
  options.access.user = otx::testing::SshdServer::userName();
  options.access.port = server_->port();
  const CheckResults untried = checkOver({"qx1.example.test", "127.0.0.1", {}, {}}, options);
  ASSERT_EQ(untried.size(), 5u);
  EXPECT_EQ(untried[0].outcome, Outcome::kWarn);
  EXPECT_THAT(untried[0].reason, HasSubstr("no password or private key was given"));
  EXPECT_EQ(untried[1].reason, "no login tried");
  EXPECT_EQ(untried[0].hostKey, "ssh-ed25519 " + server_->expectedFingerprint().value_or("?"));

  options.access.privateKeyPath = server_->clientKeyPath();
  RunCanceller cancel;
  cancel.cancel();
  const CheckResults cancelled = checkOver({"qx1.example.test", "127.0.0.1", {}, cancel.connection()}, options);
  ASSERT_FALSE(cancelled.empty());
  EXPECT_EQ(cancelled[0].outcome, Outcome::kFail);
  EXPECT_THAT(cancelled[0].reason, HasSubstr("cancelled"));
}

}  // namespace
}  // namespace otx::preflight
