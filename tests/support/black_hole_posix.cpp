#include "support/black_hole.h"

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace otx::testing {

std::string inBlackHoleNetwork(const std::function<void()>& body) {
  std::string why;
  // Namespaces belong to threads: only this one moves, and the processes it
  // starts (the `ip` commands) start in its namespace.
  std::thread([&] {
    if (::unshare(CLONE_NEWNET) != 0) {
      why = std::string("no network namespace of our own: ") + std::strerror(errno);
      return;
    }
    // Packets for 10.99.0.0/24 go out through the loopback device and come
    // back in to a host that is none of them and forwards nothing: they are
    // dropped without a word.
    const std::vector<std::vector<std::string>> steps = {
        {"link", "set", "lo", "up"},
        {"route", "add", "10.99.0.0/24", "dev", "lo"},
    };
    for (const auto& args : steps) {
      auto ran = platform::runCollect("ip", args);
      if (!ran || ran->exitCode != 0) {
        why = "the black-hole network cannot be set up: ip " + args[0] + " " + args[1] + ": " +
              (ran ? ran->output : ran.error().message());
        return;
      }
    }
    body();
  }).join();
  return why;
}

}  // namespace otx::testing
