#pragma once
// The runner processes still going. Whatever ends the program (the last
// screen, a fatal error, std::exit) ends them too: each runner runs in a
// process group of its own, so nothing else would.

#include <chrono>
#include <memory>

#include "platform/process.h"

namespace otx::runner {

// Starts `process` and keeps it on the list until the returned token is
// dropped. Starting and listing are one step for endLiveRuns(): a runner that
// has started (and may already have written its first line) is always on the
// list it signals. The first call arranges for endLiveRuns() to run when the
// program exits. The error is the start's.
[[nodiscard]] Result<std::shared_ptr<void>> startLiveRun(std::shared_ptr<platform::Process> process);

// Asks every listed runner's group to terminate, waits up to `grace` for their
// tokens to be dropped, then kills the groups still listed and waits a moment
// more for them.
void endLiveRuns(std::chrono::milliseconds grace = std::chrono::milliseconds(1500));

}  // namespace otx::runner
