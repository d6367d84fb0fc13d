/*
 * Runs a KeyDecoder on a reader thread. start() makes a wake pipe and then launches loop(); the
 * destructor sets stop_, pokes the pipe and joins. Each pass waits on the descriptor and the pipe
 * for as long as the decoder's flushAfter() allows. It then flushes on a time-out, or decodes what
 * was read, and delivers that pass's keys in one call.
 */
#include "tea/input_reader.h"

#include "tea/key_decoder.h"
#include "tea/terminal_colors.h"

namespace otx::tea {

Result<std::unique_ptr<InputReader>> InputReader::start(int fd, Deliver deliver, Ended ended) {
  auto wake = platform::WakePipe::create();
  if (!wake) return fail(wake.error());
  std::unique_ptr<InputReader> r(
      new InputReader(fd, std::move(*wake), std::move(deliver), std::move(ended)));
  r->thread_ = std::thread([p = r.get()] { p->loop(); });
  return r;
}

InputReader::InputReader(int fd, platform::WakePipe wake, Deliver deliver, Ended ended)
    : fd_(fd), wake_(std::move(wake)), deliver_(std::move(deliver)), ended_(std::move(ended)) {}

InputReader::~InputReader() {
  stop_ = true;
  wake_.notify();
  if (thread_.joinable()) thread_.join();
}

void InputReader::loop() {
  KeyDecoder decoder;
  if (auto answer = colorQueryAnswer()) decoder.expectLateAnswers(*answer);
  std::vector<char> buf(64 * 1024);
  std::vector<KeyMsg> keys;
  while (!stop_) {
    const auto wait = decoder.flushAfter();
    // -1 waits without a time-out, because no bytes are pending.
    const int timeout = wait ? static_cast<int>(wait->count()) : -1;
    const auto r = platform::waitReadable(fd_, &wake_, timeout);
    if (r == platform::WaitResult::kWoken) {
      wake_.drain();
      continue;
    }
    if (r == platform::WaitResult::kTimeout) {
      decoder.flush(keys);
    } else {
      // A wait error takes the same path as the end of input.
      auto n = r == platform::WaitResult::kError ? Result<std::size_t>(0)
                                                 : platform::readSome(fd_, buf.data(), buf.size());
      if (!n || *n == 0) {  // end of input: what is pending is all there is
        decoder.flush(keys);
        if (!keys.empty()) deliver_(std::move(keys));
        // This is skipped when the destructor is stopping the loop.
        if (ended_ && !stop_) ended_();
        break;
      }
      decoder.feed(std::string_view(buf.data(), *n), keys);
    }
    if (!keys.empty()) {
      deliver_(std::move(keys));
      keys = {};
    }
  }
}

}  // namespace otx::tea
