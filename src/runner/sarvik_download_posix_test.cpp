// A download that cannot write its .part: the disk is full. The process's own
// file-size limit stands in for the full disk, so the write fails for real.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "runner/sarvik_package.h"
#include "runner/sarvik_settings.h"
#include "runner/sarvik_test_servers.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

// Files written by this process stop growing at `bytes`; a write past that
// fails (EFBIG) instead of ending the process. Restored at the end of scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

TEST(PackageDownloadDiskFullTest, AWriteThatFailsEndsTheDownloadAndRemovesThePart) {
  NoProxies noProxies;
  TempWorkdir work;
  HttpsServer server{work.path()};
  const auto settings = server.settingsFor("flood/" + packageFixture().packageName);
  auto download = preparePackageDownload(settings);
  ASSERT_TRUE(download.has_value());
  Status result;
  {
    FileSizeLimit full(64 << 10);
    result = (*download)->run();
  }
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().message().starts_with("cannot write " + settings.packageName + ".part: "))
      << result.error().message();
  EXPECT_FALSE(fs::exists(settings.packageName + ".part"));
  EXPECT_FALSE(fs::exists(settings.packageName));
}

}  // namespace
}  // namespace otx::runner
