/*
 * Tests that BufferedFileSink keeps formatted entries until flush and writes them out by itself,
 * in order, once its buffer reaches kFlushBytes. Each test gets a fresh file in the temporary
 * folder, a sink whose "%v" pattern ends every entry with a line feed, and a logger that never
 * flushes by level. So only flush() or the buffer limit moves bytes to the file.
 */
#include "base/buffered_file_sink.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace otx::log {
namespace {

class BufferedFileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep files of different tests and runs apart.
    path_ = std::filesystem::temp_directory_path() /
            ("otx_sink_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    file_ = std::fopen(path_.string().c_str(), "wb");
    ASSERT_NE(file_, nullptr);
    sink_ = std::make_shared<BufferedFileSink>(file_);
    sink_->set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local,
                                                                     std::string("\n")));
    logger_ = std::make_shared<spdlog::logger>("sink-test", sink_);
    logger_->flush_on(spdlog::level::off);
  }
  void TearDown() override {
    // The logger and sink go before fclose, since the sink's destructor writes out and flushes the
    // stream, which must still be open.
    logger_.reset();
    sink_.reset();
    std::fclose(file_);
    std::filesystem::remove(path_);
  }
  // What has reached the file itself, not the stream's buffer.
  std::string written() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::shared_ptr<BufferedFileSink> sink_;
  std::shared_ptr<spdlog::logger> logger_;
};

TEST_F(BufferedFileSinkTest, WritesOnlyOnFlush) {
  logger_->info("one");
  logger_->info("two");
  EXPECT_EQ(written(), "");
  logger_->flush();
  EXPECT_EQ(written(), "one\ntwo\n");
}

TEST_F(BufferedFileSinkTest, AFullBufferIsWrittenWithoutWaitingAndInOrder) {
  const std::string line(99, 'x');
  std::string expected;
  // Lines of about 101 to 105 bytes are logged until the total passes kFlushBytes, so the buffer
  // crosses the limit at least once without a flush.
  for (std::size_t i = 0; expected.size() <= BufferedFileSink::kFlushBytes; ++i) {
    const std::string text = std::to_string(i) + line;
    logger_->info(text);
    expected += text + "\n";
  }
  // The bound leaves up to BUFSIZ bytes that the C stream itself may still hold.
  EXPECT_GE(written().size(), BufferedFileSink::kFlushBytes - BUFSIZ);
  logger_->info("last");
  logger_->flush();
  EXPECT_EQ(written(), expected + "last\n");
}

}  // namespace
}  // namespace otx::log
