#pragma once
// What the SshSession tests share: one real OpenSSH server for all of them,
// started before the first, and the way to reach it and log in.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "preflight/ssh_session.h"
#include "support/sshd_server.h"

namespace otx::preflight::testing {

using otx::testing::SshdServer;

// Long enough that a call which ends within it was not ended by its timeout.
constexpr std::chrono::seconds kPatience{20};
// The timeout of calls that only a cancel should end.
constexpr std::chrono::seconds kLongTimeout{60};

// Tests that need the server; they are skipped, saying why, where sshd cannot
// run.
class SshSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto started = SshdServer::start();
    if (started) {
      server_ = std::move(*started);
    } else {
      whyNoServer_ = started.error().message();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "no SSH server to test against: " << whyNoServer_;
  }

  static SshTarget target(std::string user = SshdServer::userName()) {
    return {.host = "127.0.0.1", .port = server_->port(), .user = std::move(user), .timeout = std::chrono::seconds(10)};
  }
  static Result<SshSession> loggedIn() {
    auto session = SshSession::connect(target());
    if (!session) return session;
    if (auto in = session->authenticateWithKey(server_->clientKeyPath()); !in) return fail(in.error());
    return session;
  }

  static inline std::unique_ptr<SshdServer> server_;
  static inline std::string whyNoServer_;
};

}  // namespace otx::preflight::testing
