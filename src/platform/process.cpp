#include <array>

#include "platform/process.h"

namespace otx::platform {

// Moving and dropping a pipe is the same everywhere; close() and read() are
// the platform's.
InputPipe::InputPipe(InputPipe&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }

InputPipe& InputPipe::operator=(InputPipe&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

InputPipe::~InputPipe() { close(); }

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
