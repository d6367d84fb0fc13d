/*
 * Tests the runner version check through captured log output and real scripts found on PATH. The
 * range test gives every case a fresh CapturedLog, which routes the program's logger to a string
 * stream at debug level and detaches it on destruction, so each case sees only its own messages.
 * The output test makes a temporary bin directory the whole PATH and rewrites the sarvik script
 * between calls: absent, answering, then hanging.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "base/log.h"
#include "runner/sarvik_test_servers.h"
#include "runner/sarvik_version.h"

namespace otx::runner {
namespace {

using namespace otx::runner::testing;

class CapturedLog {
 public:
  // out_ is declared before sink_ and so is constructed before the sink that writes into it.
  CapturedLog() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
    otx::log::setOutputForTests(sink_);
    otx::log::usePlain(spdlog::level::debug);
  }
  ~CapturedLog() { otx::log::setOutputForTests(nullptr); }
  std::string text() {
    // Flushed first so messages still buffered by the logger reach out_ before it is read.
    spdlog::default_logger()->flush();
    return out_.str();
  }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

struct VersionCase {
  std::string text;
  bool supported;
  std::string logged;  // part of the logged error; empty: nothing logged
};

TEST(SarvikVersionTest, SupportedRangeAndWhatIsLogged) {
  const std::vector<VersionCase> cases = {
      {"3.17.0", true, ""},
      {"5.99.1", true, ""},
      {"3.16.9", false,
       "Sarvik version 3.16.9 is not supported. Please upgrade to version 3.17.0 up to but not including "
       "6.0.0."},
      {"6.0.0", false, "Sarvik version 6.0.0 is not supported."},
      {"v6.1", false, "Sarvik version 6.1.0 is not supported."},  // reported in canonical form
      {"3.17.0-rc.1", false, "Sarvik version 3.17.0-rc.1 is not supported."},
      {"", false, ""},
      {"garbage", false, "garbage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("version \"" + c.text + "\"");
    CapturedLog log;
    EXPECT_EQ(isSarvikVersionSupported(c.text), c.supported);
    const std::string logged = log.text();
    // An empty expectation demands no output at all, which is how the empty-text case proves it is
    // silent.
    if (c.logged.empty()) {
      EXPECT_EQ(logged, "");
    } else {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
  }
}

TEST(SarvikVersionTest, ReadsTheRunnersStandardOutputTrimmed) {
  TempWorkdir work;
  const auto bin = work.path() / "bin";
  fs::create_directory(bin);
  ScopedEnv path("PATH", bin.string());
  // With PATH holding only the empty bin directory, the start fails and the result is empty.
  EXPECT_EQ(getSarvikVersion(), "");  // no runner at all

  writeFile(bin / "sarvik",
            "#!/bin/sh\n[ \"$1\" = --version ] || exit 2\necho 'warning: noise' >&2\nprintf '  5.1.0 \\n\\n'\n");
  fs::permissions(bin / "sarvik", fs::perms::owner_all);
  EXPECT_EQ(getSarvikVersion(), "5.1.0");

  // A runner that never answers is ended and gives no version.
  writeFile(bin / "sarvik", "#!/bin/sh\necho 5.1.0\nexec /bin/sleep 30\n");
  // 300 ms keeps the test short; the echoed 5.1.0 is ignored because the timeout wins.
  EXPECT_EQ(getSarvikVersion(std::chrono::milliseconds(300)), "");
}

}  // namespace
}  // namespace otx::runner
