#include "base/buffered_file_sink.h"

namespace otx::log {

BufferedFileSink::~BufferedFileSink() {
  std::lock_guard lock(mutex_);
  writeOut();
  std::fflush(stream_);
}

void BufferedFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  formatter_->format(msg, buffer_);
  if (buffer_.size() >= kFlushBytes) writeOut();
}

void BufferedFileSink::flush_() {
  writeOut();
  std::fflush(stream_);
}

void BufferedFileSink::writeOut() {
  // fwrite of a block larger than the stream's own buffer goes straight to
  // the file after what the stream already held, so the order with other
  // writers of the same stream is kept.
  if (buffer_.size() > 0) std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
  buffer_.clear();
}

}  // namespace otx::log
