#pragma once
// Watches the terminal's size by polling, for terminals and platforms that
// send no resize event, and reports each change as a WindowSizeMsg.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/tty.h"
#include "tea/msg.h"

namespace otx::wizard {

class SizeWatcher {
 public:
  using ReadSize = std::function<platform::TerminalSize()>;
  using Send = std::function<void(tea::WindowSizeMsg)>;

  // Remembers the size now; poll() compares against it. With a period the
  // watcher polls on its own thread until destroyed.
  SizeWatcher(ReadSize read, Send send);
  SizeWatcher(ReadSize read, Send send, std::chrono::milliseconds period);
  ~SizeWatcher();
  SizeWatcher(const SizeWatcher&) = delete;
  SizeWatcher& operator=(const SizeWatcher&) = delete;

  // Reads the size once; sends and remembers it when it changed.
  void poll();

 private:
  ReadSize read_;
  Send send_;
  platform::TerminalSize last_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace otx::wizard
