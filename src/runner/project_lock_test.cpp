#include "runner/project_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/process.h"
#include "runner/project_test_util.h"

namespace otx::runner {
namespace {

using ::testing::HasSubstr;

TEST(ProjectLock, ASecondHolderIsRefusedWithTheFirstOnesProcessIdUntilItIsReleased) {
  testing::TempWorkingDir cwd;
  const std::string folder = cwd.path().string();
  {
    auto first = acquireProjectLock(folder, std::chrono::milliseconds(0));
    ASSERT_TRUE(first) << first.error().message();
    // flock locks belong to the open file: a second open in this process is
    // refused exactly as another process would be.
    auto second = acquireProjectLock(folder, std::chrono::milliseconds(250));
    ASSERT_FALSE(second);
    EXPECT_THAT(second.error().message(),
                HasSubstr("(process id " + std::to_string(platform::currentProcessId()) + ") is using this folder"));
  }
  EXPECT_TRUE(acquireProjectLock(folder, std::chrono::milliseconds(0))) << "released with its holder";
}

}  // namespace
}  // namespace otx::runner
