#pragma once
// What the runner-installation screens reach outside through: the runner's
// version query, and the download and installation tasks with their queues.
// Tests put a task of their own in place of the real ones.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/channel.h"

namespace otx::wizard {

struct RunnerHooks {
  std::function<std::string()> version;
  std::function<bool(std::string_view)> supported;
  // Start the task and return at once; the task writes the queues and closes
  // them. A failed download puts its reason on `reason` (room for one text)
  // before its failure marker.
  std::function<void(ChannelPtr<double> progress, ChannelPtr<std::string> reason)> startDownload;
  std::function<void(ChannelPtr<double> progress, ChannelPtr<std::string> output)> startInstall;
  // The pause before each read of a queue.
  std::chrono::milliseconds pause{500};

  static RunnerHooks real();
};

// The version the runner answers with, and whether this program works with it.
struct RunnerVersion {
  std::string text;
  bool supported = false;
};
RunnerVersion queryRunner(const RunnerHooks& hooks);

}  // namespace otx::wizard
