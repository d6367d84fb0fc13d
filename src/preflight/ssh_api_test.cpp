#include "preflight/ssh_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libssh/libssh.h>

#include "preflight/ssh_session.h"

namespace otx::preflight {
namespace {

TEST(SshApiTest, ProcessLibraryIsOpenedOnceAndWorks) {
  auto first = sshApi();
  ASSERT_TRUE(first.has_value()) << first.error().message();
  auto second = sshApi();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, *second);

  const SshApi& lib = **first;
  EXPECT_STREQ(lib.keyTypeToChar(SSH_KEYTYPE_ED25519), "ssh-ed25519");
  ssh_session session = lib.newSession();
  ASSERT_NE(session, nullptr);
  const int port = 2222;
  EXPECT_EQ(lib.optionsSet(session, SSH_OPTIONS_PORT, &port), SSH_OK);
  EXPECT_EQ(lib.isConnected(session), 0);
  lib.freeSession(session);
}

// A port of this machine that nothing listens on: the connection is
// refused, and the session says so (on Windows too, where libssh is linked).
TEST(SshApiTest, ASessionToAClosedPortIsRefused) {
  auto session = SshSession::connect({.host = "127.0.0.1", .port = 1, .user = "nobody",
                                      .timeout = std::chrono::seconds(5)});
  ASSERT_FALSE(session.has_value());
  EXPECT_TRUE(isError(session.error(), platform::kConnectionRefused)) << session.error().message();
}

}  // namespace
}  // namespace otx::preflight
