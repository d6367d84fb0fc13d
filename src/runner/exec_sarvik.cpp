#include "runner/exec_sarvik.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <latch>
#include <memory>
#include <thread>

#include "base/json_text.h"
#include "base/log.h"
#include "platform/process.h"
#include "runner/project_folder.h"

namespace otx::runner {

ExecSarvikFn& execSarvik() {
  static ExecSarvikFn fn = execSarvikCommand;
  return fn;
}

std::function<std::string()>& sarvikProgram() {
  static std::function<std::string()> fn = [] { return std::string("sarvik"); };
  return fn;
}

std::function<Result<std::string>()>& sarvikWorkdir() {
  static std::function<Result<std::string>()> fn = [] { return sProjectPath(); };
  return fn;
}

std::vector<std::string> maskSecretArgs(const std::vector<std::string>& args) {
  std::vector<std::string> masked;
  masked.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string* prev = i > 0 ? &args[i - 1] : nullptr;
    if (prev && *prev == "--password") {
      masked.emplace_back(kSecretMask);
    } else if (prev && *prev == "--params") {
      masked.push_back(maskJsonField(arg, "console_password", kSecretMask));
    } else if (arg.starts_with("--password=")) {
      masked.push_back(fmt::format("--password={}", kSecretMask));
    } else {
      masked.push_back(arg);
    }
  }
  return masked;
}

namespace {

// Collects one line of the stream. It keeps at most kMaxLineBytes + 1 bytes:
// one more than the limit so that a line of exactly the limit followed by
// "\r\n" is still whole once the "\r" is dropped.
class LineBuilder {
 public:
  void append(const char* data, std::size_t n) {
    const std::size_t room = kMaxLineBytes + 1 - line_.size();
    if (n > room) {
      line_.append(data, room);
      cut_ = true;
    } else {
      line_.append(data, n);
    }
  }

  bool empty() const { return line_.empty() && !cut_; }

  std::string take() {
    // When the tail was dropped, a final "\r" of the kept part is content,
    // not the line's terminator.
    if (!cut_ && !line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > kMaxLineBytes) {
      line_.resize(kMaxLineBytes);
      cut_ = true;
    }
    if (cut_) spdlog::debug("sarvik output line longer than {} bytes: the rest of the line was dropped", kMaxLineBytes);
    cut_ = false;
    return std::exchange(line_, std::string());
  }

 private:
  std::string line_;
  bool cut_ = false;
};

}  // namespace

void streamOutput(const ReadFn& read, const ChannelPtr<std::string>& queue) {
  // Large reads: the runner's output can be many lines per second.
  std::vector<char> buf(64 * 1024);
  LineBuilder line;
  bool accepting = true;
  auto deliver = [&] {
    std::string text = line.take();
    // A queue closed under us stops delivery, not reading: the runner must
    // never block on a pipe nobody drains.
    if (accepting) accepting = queue->send(std::move(text));
  };

  for (;;) {
    auto got = read(std::span<char>(buf));
    if (!got) {
      spdlog::debug("error reading sarvik output: {}", got.error().message());
      break;
    }
    if (*got == 0) break;
    const char* p = buf.data();
    const char* end = p + *got;
    while (p < end) {
      const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (!nl) {
        line.append(p, static_cast<std::size_t>(end - p));
        break;
      }
      const char* at = static_cast<const char*>(nl);
      line.append(p, static_cast<std::size_t>(at - p));
      deliver();
      p = at + 1;
    }
  }
  if (!line.empty()) deliver();
}

Result<SarvikRun> execSarvikCommand(const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  argv.reserve(args.size() + 3);
  argv.emplace_back("--no-host-key-check");
  argv.insert(argv.end(), args.begin(), args.end());
  if (log::isDebug()) {
    argv.emplace_back("--log-level");
    argv.emplace_back("debug");
  }
  spdlog::debug("Executing sarvik command: sarvik {}", fmt::join(maskSecretArgs(argv), " "));

  auto workdir = sarvikWorkdir()();
  if (!workdir) return fail(workdir.error());

  auto process = std::make_shared<platform::Process>(
      platform::ProcessOptions{sarvikProgram()(), std::move(argv), std::move(*workdir)});
  auto outPipe = process->stdoutPipe();
  if (!outPipe) return failWrap("error creating sarvik output pipe", outPipe.error());
  auto errPipe = process->stderrPipe();
  if (!errPipe) return failWrap("error creating sarvik output pipe", errPipe.error());

  SarvikRun run{makeChannel<std::string>(0), makeChannel<int>(1)};
  auto readersDone = std::make_shared<std::latch>(2);

  auto reader = [output = run.output, readersDone](platform::InputPipe pipe) {
    streamOutput([&pipe](std::span<char> buf) { return pipe.read(buf); }, output);
    pipe.close();
    readersDone->count_down();
  };
  std::thread(reader, std::move(*outPipe)).detach();
  std::thread(reader, std::move(*errPipe)).detach();

  std::thread([output = run.output, readersDone] {
    readersDone->wait();
    output->close();
  }).detach();

  std::thread([process, status = run.status, readersDone] {
    int code = -1;
    if (auto started = process->start(); !started) {
      spdlog::debug("{}", started.error().message());
    } else {
      // Only after both streams are read to their end, so no line is lost.
      readersDone->wait();
      if (auto waited = process->wait(); !waited) {
        spdlog::debug("{}", waited.error().message());
      } else {
        code = *waited;
        if (code != 0) spdlog::debug("sarvik exit status {}", code);
      }
    }
    status->send(code);
    status->close();
  }).detach();

  return run;
}

}  // namespace otx::runner
