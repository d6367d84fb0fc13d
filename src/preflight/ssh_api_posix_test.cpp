#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libssh/libssh.h>

#include <array>

#include "preflight/ssh_api.h"

namespace otx::preflight {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(SshApiTest, MissingLibrarySaysWhichPackageToInstall) {
  const std::array<const char*, 1> names{"libssh-otx-missing.so.4"};
  auto api = loadSshApi(names);
  ASSERT_FALSE(api.has_value());
  EXPECT_THAT(api.error().message(), AllOf(HasSubstr("SSH checks need libssh, which is not installed"),
                                           HasSubstr("libssh-4"), HasSubstr("libssh-otx-missing.so.4")));
}

TEST(SshApiTest, LibraryWithoutSshFunctionsIsRefused) {
  const std::array<const char*, 1> names{"libc.so.6"};
  auto api = loadSshApi(names);
  ASSERT_FALSE(api.has_value());
  EXPECT_THAT(api.error().message(), AllOf(HasSubstr("cannot serve the SSH checks"), HasSubstr("ssh_init")));
}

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

}  // namespace
}  // namespace otx::preflight
