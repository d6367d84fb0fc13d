/*
 * Holds the platform-independent side of Process: moving pipe read ends, handing out pipes and
 * routing output streams before start(), and runCollect. The platform files supply read and close,
 * createChildPipe, closeChildEnd and streamsOf. All pipe and routing state lives in the
 * ProcessStreams of the Impl.
 */
#include <array>

#include "platform/process.h"
#include "platform/process_streams.h"

namespace otx::platform {

// Moving and dropping a pipe is the same everywhere; close() and read() are
// the platform's.
InputPipe::InputPipe(InputPipe&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

// Closes this pipe's own handle before taking the other's, so the assignment drops no handle
// unclosed; the self check keeps a self-move from closing the handle it would keep.
InputPipe& InputPipe::operator=(InputPipe&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

InputPipe::~InputPipe() { close(); }

void ProcessStreams::closeChildEnds() {
  // With combined output both fields hold the same handle; clearing errWrite first means it is
  // closed only once.
  if (outWrite == errWrite) errWrite = kNone;
  closeChildEnd(outWrite);
  closeChildEnd(errWrite);
}

namespace {

// Stores the child's write end in childEnd and returns the read end; a filled slot is what marks a
// stream as already piped.
Result<InputPipe> requestPipe(bool started, std::intptr_t& childEnd) {
  if (started) return fail("pipe requested after the process started");
  if (childEnd != ProcessStreams::kNone) return fail("pipe already requested");
  auto pipe = createChildPipe();
  if (!pipe) return fail(pipe.error());
  childEnd = pipe->childEnd;
  return std::move(pipe->readEnd);
}

// A stream with a pipe keeps it; asking for a pipe here means the default.
void route(OutputMode& current, OutputMode wanted) {
  // A piped stream keeps kPipe, and asking for kPipe without a pipe falls back to kInherit. For
  // example, setStdout(kDiscard) after stdoutPipe() leaves kPipe.
  if (current != OutputMode::kPipe) current = wanted == OutputMode::kPipe ? OutputMode::kInherit : wanted;
}

}  // namespace

Result<InputPipe> Process::stdoutPipe() {
  ProcessStreams& streams = streamsOf(*impl_);
  auto pipe = requestPipe(started(), streams.outWrite);
  if (pipe) streams.outMode = OutputMode::kPipe;
  return pipe;
}

Result<InputPipe> Process::stderrPipe() {
  ProcessStreams& streams = streamsOf(*impl_);
  auto pipe = requestPipe(started(), streams.errWrite);
  if (pipe) streams.errMode = OutputMode::kPipe;
  return pipe;
}

Result<InputPipe> Process::combinedOutputPipe() {
  ProcessStreams& streams = streamsOf(*impl_);
  // requestPipe checks only the stdout slot, so an earlier stderr pipe has to be rejected here.
  if (streams.errWrite != ProcessStreams::kNone) return fail("pipe already requested");
  auto pipe = requestPipe(started(), streams.outWrite);
  if (!pipe) return pipe;
  streams.errWrite = streams.outWrite;
  streams.outMode = streams.errMode = OutputMode::kPipe;
  return pipe;
}

void Process::setStdout(OutputMode mode) { route(streamsOf(*impl_).outMode, mode); }

void Process::setStderr(OutputMode mode) { route(streamsOf(*impl_).errMode, mode); }

Result<RunOutput> runCollect(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir) {
  Process process(ProcessOptions{program, args, workdir});
  auto pipe = process.combinedOutputPipe();
  if (!pipe) return fail(pipe.error());
  if (auto started = process.start(); !started) return fail(started.error());

  RunOutput result;
  std::array<char, 64 * 1024> buf;
  for (;;) {
    auto n = pipe->read(buf);
    // A read error ends the collection, but the child is still waited for below.
    if (!n) {
      // Keep the child from blocking on a pipe nobody reads any more.
      pipe->close();
      break;
    }
    if (*n == 0) break;
    result.output.append(buf.data(), *n);
  }
  auto code = process.wait();
  if (!code) return fail(code.error());
  result.exitCode = *code;
  return result;
}

}  // namespace otx::platform
