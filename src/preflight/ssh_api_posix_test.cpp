/*
 * Tests the two failures loadSshApi reports on POSIX. A name that opens nothing gives a message
 * naming the package and the missing file; a library that opens but lacks libssh's functions is
 * refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  // This library opens on glibc systems but exports no ssh_init, the first function bound.
  const std::array<const char*, 1> names{"libc.so.6"};
  auto api = loadSshApi(names);
  ASSERT_FALSE(api.has_value());
  EXPECT_THAT(api.error().message(), AllOf(HasSubstr("cannot serve the SSH checks"), HasSubstr("ssh_init")));
}

}  // namespace
}  // namespace otx::preflight
