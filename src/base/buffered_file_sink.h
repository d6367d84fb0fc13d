#pragma once
// A log sink that writes formatted entries to a C stream through its own
// buffer. Nothing reaches the stream until flush(), or until the buffer holds
// kFlushBytes: the logger decides when to flush (see log::OutputBatch), so a
// burst of entries costs one write instead of one per entry.

#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <mutex>

namespace otx::log {

class BufferedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Above this many buffered bytes the buffer is written out at once.
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  // `stream` is not owned and must outlive the sink (stdout, stderr).
  explicit BufferedFileSink(std::FILE* stream) : stream_(stream) {}
  ~BufferedFileSink() override;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void writeOut();
  std::FILE* stream_;
  spdlog::memory_buf_t buffer_;
};

}  // namespace otx::log
