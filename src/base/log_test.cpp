/*
 * Tests the process-wide logger through its public calls, using a sink over a string stream in
 * place of standard output. The fixture gives each test its own temporary directory for log files.
 * Each test picks a layout (startup, plain, standard or file), logs through spdlog, and checks the
 * bytes that arrive. Entries go to the file through a FileWriter, and the tests check that each
 * write carries exactly one whole entry. One test checks that an OutputBatch holds entries back,
 * and one checks that fatal() runs its hooks, logs and exits.
 */
#include "base/log.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace otx::log {
namespace {

namespace fs = std::filesystem;

// Matches the timestamp that starts each entry in the standard and file layouts: local time with a
// signed offset written with a colon, then one space.
const std::regex kTimePrefix(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2} )");

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// SetUp points the console at out_ before each test. The directory name joins the run's random
// seed and the test's name, so each test gets its own.
class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    setOutputForTests(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_));
    dir_ = fs::temp_directory_path() /
           ("otx_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The file sink is replaced first, so its writer no longer appends into the directory that is
    // about to be removed.
    usePlain(spdlog::level::info);  // leave the file before removing it
    setOutputForTests(nullptr);
    fs::remove_all(dir_);
  }
  std::ostringstream out_;
  fs::path dir_;
};

TEST_F(Log, StartupShowsWarningsWithTimestampsOnly) {
  // The startup threshold is warning, so its own debug entry "logging initialized." must not
  // appear.
  initStartup();
  EXPECT_FALSE(isDebug());
  spdlog::info("not shown");
  spdlog::warn("shown {}", 1);
  const std::string text = out_.str();
  EXPECT_EQ(text.find("logging initialized."), std::string::npos);
  EXPECT_EQ(text.find("not shown"), std::string::npos);
  EXPECT_TRUE(std::regex_match(
      text,
      std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2} \[warning\] shown 1\n)")))
      << text;
}

TEST_F(Log, PlainLayoutIsJustTheMessage) {
  usePlain(spdlog::level::info);
  spdlog::debug("hidden");
  spdlog::info("first");
  spdlog::error("second: {}", "x");
  EXPECT_EQ(out_.str(), "first\nsecond: x\n");
  EXPECT_FALSE(isDebug());

  setLevel(spdlog::level::debug);
  EXPECT_TRUE(isDebug());
  spdlog::debug("now shown");
  EXPECT_EQ(out_.str(), "first\nsecond: x\nnow shown\n");
  // Trace is below debug, so isDebug() turns false again: it checks for debug exactly.
  setLevel(spdlog::level::trace);
  EXPECT_FALSE(isDebug()) << "only exactly debug counts";
}

// A writer over a file, as the command line hands one in.
FileWriter appendTo(const fs::path& path) {
  // The file is opened in append mode for each entry; the stream's state after the write becomes
  // the writer's result.
  return [path](std::string_view entry) {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << entry;
    return static_cast<bool>(out);
  };
}

TEST_F(Log, FileGetsTimeAndMessageOneWholeEntryPerWrite) {
  std::vector<std::string> writes;
  usePlain(spdlog::level::debug);
  useFile([&](std::string_view entry) {
    writes.emplace_back(entry);
    return true;
  });
  spdlog::debug("one");
  spdlog::info("two");

  EXPECT_EQ(out_.str(), "") << "nothing reaches the console while the file is used";
  std::vector<std::string> messages;
  for (const auto& entry : writes) {
    std::smatch m;
    // Each write must begin with the time prefix, which shows that it holds exactly one whole
    // entry.
    ASSERT_TRUE(std::regex_search(entry, m, kTimePrefix) && m.position(0) == 0) << entry;
    messages.push_back(m.suffix());
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"one\n", "two\n"}));
}

TEST_F(Log, StandardLayoutCarriesLevelAndTime) {
  useStandard(spdlog::level::debug);
  spdlog::debug("detail");
  std::smatch m;
  const std::string text = out_.str();
  ASSERT_TRUE(std::regex_search(text, m, kTimePrefix) && m.position(0) == 0) << text;
  EXPECT_EQ(m.suffix().str(), "[debug] detail\n");
}

// Inside a batch, entries wait for flush(), a warning or the batch's end; the
// file shows the same lines in the same order as without a batch.
TEST_F(Log, BatchHoldsEntriesUntilFlushOrWarning) {
  const fs::path path = dir_ / "batch.log";
  useFile(appendTo(path));
  // Reads the file, drops each line's time prefix up to the first space, and joins the messages
  // with ';'.
  auto messages = [&] {
    std::string text;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) text += line.substr(line.find(' ') + 1) + ";";
    return text;
  };
  {
    OutputBatch batch;
    spdlog::info("a");
    spdlog::info("b");
    EXPECT_EQ(messages(), "");
    batch.flush();
    EXPECT_EQ(messages(), "a;b;");
    spdlog::info("c");
    // The warning is written at once and takes the held "c" with it, in order.
    spdlog::warn("d");
    EXPECT_EQ(messages(), "a;b;c;d;");
    spdlog::info("e");
  }
  // The batch's destructor writes the held "e", and later entries are again written one at a time.
  EXPECT_EQ(messages(), "a;b;c;d;e;");
  spdlog::info("f");
  EXPECT_EQ(messages(), "a;b;c;d;e;f;");
}

TEST_F(Log, FatalRunsHooksLogsAndExitsWithOne) {
  const fs::path path = dir_ / "fatal.log";
  // The block runs in a child process; its hook writes to standard error, which must match, and
  // the log file it wrote is then read here.
  EXPECT_EXIT(
      {
        useFile(appendTo(path));
        addFatalHook([] { std::cerr << "terminal restored" << std::endl; });
        fatal("Error params isnt a JSON: bad");
      },
      ::testing::ExitedWithCode(1), "terminal restored");
  const std::string text = readFile(path);
  EXPECT_NE(text.find(" Error params isnt a JSON: bad\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace otx::log
