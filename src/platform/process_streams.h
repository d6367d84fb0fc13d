#pragma once
// The half of a child's output streams that is the same on every platform:
// which streams get a pipe, and where the others go. Each platform's
// Process::Impl holds one and makes and closes the pipes themselves.

#include <cstdint>

#include "base/error.h"
#include "platform/process.h"

namespace otx::platform {

struct ProcessStreams {
  static constexpr std::intptr_t kNone = -1;
  // The child's ends of the pipes (a descriptor or a handle); kNone for a
  // stream without a pipe. Both name one pipe for combined output.
  std::intptr_t outWrite = kNone;
  std::intptr_t errWrite = kNone;
  OutputMode outMode = OutputMode::kInherit;
  OutputMode errMode = OutputMode::kInherit;

  // Closes this process's copies of the child's ends (after a start, or when
  // none happens).
  void closeChildEnds();
};

// The platform's half.
struct ChildPipe {
  InputPipe readEnd;
  std::intptr_t childEnd = ProcessStreams::kNone;
};
// A pipe whose write end only a child started later inherits.
Result<ChildPipe> createChildPipe();
void closeChildEnd(std::intptr_t& end);
ProcessStreams& streamsOf(Process::Impl& impl);

}  // namespace otx::platform
