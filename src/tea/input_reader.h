#pragma once
// Reads keys on a thread of its own: waits on the input descriptor with poll,
// decodes what arrives, and hands the keys over. Between keys it sleeps; it
// wakes only for input, for the ESC timeout while a sequence is unfinished,
// and to stop.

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

  // Starts reading `fd`; `deliver` runs on the reader thread.
  static Result<std::unique_ptr<InputReader>> start(int fd, Deliver deliver);
  ~InputReader();  // stops and joins

 private:
  InputReader(int fd, platform::WakePipe wake, Deliver deliver);
  void loop();
  int fd_;
  platform::WakePipe wake_;
  Deliver deliver_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace otx::tea
