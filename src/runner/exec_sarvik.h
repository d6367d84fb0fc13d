#pragma once
// Running the task runner. Every remote operation is one run of `sarvik`
// inside the project folder; this is the one place that starts such a run.
//
// A run hands back two queues. The output queue carries every line of the
// runner's standard output and standard error, terminator removed. Both
// streams write to one pipe, so the lines arrive in the very order the runner
// wrote them, as a terminal shows them (a line the runner leaves unfinished
// on one stream is continued by what it writes next on the other, as on a
// terminal). The pipe is read as soon as the runner writes, whatever the
// consumer's pace: the queue holds up to kOutputBufferLines lines, and a
// consumer that stops reading pauses the runner once the queue and the pipe
// are full. It is closed once the output has ended.
// The status queue has room for one value and receives exactly one: the exit
// code (128 + signal for a runner ended by a signal), or -1 when the runner
// never started. It is closed after that value.
//
// Consumers take lines until the output queue closes, then the one status.
//
// The runner runs in a process group of its own (a job object on Windows).
// While it runs, an interrupt, termination or hang-up of this process is
// passed to the whole group, and a group still alive kStopGrace later is
// killed; the run then ends as any other, with the runner's status. Once the
// runner has ended, what is in its pipes is still delivered, but a process it
// left behind holding them open is not waited for.

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/error.h"

namespace otx::runner {

inline constexpr std::chrono::seconds kStopGrace{5};

// Lines read from the runner and not yet taken by the consumer, at most.
inline constexpr std::size_t kOutputBufferLines = 1024;

struct SarvikRun {
  ChannelPtr<std::string> output;
  ChannelPtr<int> status;
};

// Which runner a run starts, and where; tests point these at a stand-in and a
// folder of their own.
struct ExecSarvikHooks {
  // The runner executable: "sarvik", looked up on PATH.
  std::function<std::string()> program;
  // The working folder of the run: the project folder path.
  std::function<Result<std::string>()> workdir;

  static ExecSarvikHooks real();
};

// Starts `sarvik --no-host-key-check <args...>` (plus "--log-level debug" when
// the log threshold is debug) in the project folder and returns at once.
// Fails only when the project folder path cannot be determined; then nothing
// is started. A runner that cannot be started is not an error: the output
// queue closes empty and the status is -1.
Result<SarvikRun> execSarvikCommand(const std::vector<std::string>& args);
Result<SarvikRun> execSarvikCommand(const std::vector<std::string>& args, const ExecSarvikHooks& hooks);

// Starts a run of the runner with the given arguments: execSarvikCommand, or
// in tests a stand-in for the whole run.
using ExecSarvikFn = std::function<Result<SarvikRun>(const std::vector<std::string>&)>;

// The arguments a run of `args` hands the runner after its program name: the
// fixed leading flag, `args`, and the log-level flags in debug mode.
std::vector<std::string> sarvikArgv(const std::vector<std::string>& args);

// The longest line delivered whole, in bytes. Of a longer line the first
// kMaxLineBytes bytes are delivered as one line and the rest of that line is
// read and dropped; the lines after it arrive as usual.
inline constexpr std::size_t kMaxLineBytes = 65536;

// Reads up to buf.size() bytes; 0 at the end of the stream.
using ReadFn = std::function<Result<std::size_t>(std::span<char>)>;

// Splits a stream into lines at "\n", drops a trailing "\r", and sends each
// line to `queue`, waiting until it is taken. The last line is delivered even
// without a final line break. Bytes pass through as they are (no UTF-8 check).
// Returns at the end of the stream, on a read error, or when the queue is
// closed under it (the rest of the stream is then still read and dropped).
void streamOutput(const ReadFn& read, const ChannelPtr<std::string>& queue);

}  // namespace otx::runner
