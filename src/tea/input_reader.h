#pragma once
// Reads keys on a thread of its own: waits on the input descriptor with poll,
// decodes what arrives, and hands the keys over. Between keys it sleeps; it
// wakes only for input, for the decoder's time-outs, and to stop. `deliver`
// may block to hold a flood back (the terminal then waits with the rest).
// At the end of the input, or on a read error, it delivers what is pending,
// calls `ended` and stops reading.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/error.h"
#include "platform/tty.h"
#include "tea/msg.h"

namespace otx::tea {

class InputReader {
 public:
  using Deliver = std::function<void(std::vector<KeyMsg>&&)>;
  using Ended = std::function<void()>;

  // Starts reading `fd`; `deliver` runs on the reader thread.
  static Result<std::unique_ptr<InputReader>> start(int fd, Deliver deliver, Ended ended = {});
  ~InputReader();  // stops and joins

 private:
  InputReader(int fd, platform::WakePipe wake, Deliver deliver, Ended ended);
  void loop();
  int fd_;
  platform::WakePipe wake_;
  Deliver deliver_;
  Ended ended_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace otx::tea
