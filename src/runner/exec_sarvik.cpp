#include "runner/exec_sarvik.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "base/countdown.h"
#include "base/log.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "runner/live_runs.h"
#include "runner/project_folder.h"
#include "runner/project_lock.h"
#include "runner/secret_args.h"
#include "runner/shown_text.h"

namespace otx::runner {

ExecSarvikHooks ExecSarvikHooks::real() {
  return {
      .program = [] { return std::string("sarvik"); },
      .workdir = [] { return sProjectPath(); },
  };
}

namespace {

// How long the reader waits on the one stream left open before it looks again
// whether the runner has ended.
constexpr std::chrono::milliseconds kDrainBound{200};

// For the length of a run: an interrupt, termination or hang-up of this
// process is passed to the runner's group; a group still alive after
// kStopGrace is killed.
class RunnerStopper {
 public:
  explicit RunnerStopper(std::shared_ptr<platform::Process> process) : state_(std::make_shared<State>()) {
    state_->process = std::move(process);
    subscription_ = platform::subscribeSignals(
        {platform::Signal::kInterrupt, platform::Signal::kTerminate, platform::Signal::kHangUp},
        [state = state_](platform::Signal s) {
          spdlog::debug("passing signal {} to sarvik", platform::signalNumber(s));
          (void)state->process->signalGroup(platform::signalNumber(s));
          std::lock_guard lock(state->mu);
          if (state->killer.joinable()) return;
          state->killer = std::thread([state] {
            std::unique_lock wait(state->mu);
            if (!state->ended.wait_for(wait, kStopGrace, [&] { return state->done; })) {
              spdlog::debug("sarvik did not stop within {} s: ending it", kStopGrace.count());
              (void)state->process->killGroup();
            }
          });
        });
  }
  RunnerStopper(const RunnerStopper&) = delete;
  RunnerStopper& operator=(const RunnerStopper&) = delete;
  ~RunnerStopper() {
    subscription_.reset();
    std::thread killer;
    {
      std::lock_guard lock(state_->mu);
      state_->done = true;
      killer = std::move(state_->killer);
    }
    state_->ended.notify_all();
    if (killer.joinable()) killer.join();
  }

 private:
  struct State {
    std::shared_ptr<platform::Process> process;
    std::mutex mu;
    std::condition_variable ended;
    bool done = false;
    std::thread killer;
  };
  std::shared_ptr<State> state_;
  platform::SignalSubscription subscription_;
};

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

// Splits the chunks of one stream into lines and sends each to the queue.
class StreamLines {
 public:
  explicit StreamLines(ChannelPtr<std::string> queue) : queue_(std::move(queue)) {}

  void feed(const char* p, std::size_t n) {
    const char* end = p + n;
    while (p < end) {
      const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (!nl) {
        line_.append(p, static_cast<std::size_t>(end - p));
        return;
      }
      const char* at = static_cast<const char*>(nl);
      line_.append(p, static_cast<std::size_t>(at - p));
      deliver();
      p = at + 1;
    }
  }
  // The end of the stream: its last line, even without a line break.
  void finish() {
    if (!line_.empty()) deliver();
  }

 private:
  void deliver() {
    std::string text = line_.take();
    // A queue closed under us stops delivery, not reading: the runner must
    // never block on a pipe nobody drains.
    if (accepting_) accepting_ = queue_->send(std::move(text));
  }

  ChannelPtr<std::string> queue_;
  LineBuilder line_;
  bool accepting_ = true;
};

// Large reads: the runner's output can be many lines per second.
constexpr std::size_t kReadBytes = 64 * 1024;

// How long the reader of both streams waits on one of them while neither has
// anything, at first and at most: the other stream's next line waits at most
// this long, and a quiet runner costs a few wake-ups a second.
constexpr std::chrono::milliseconds kFirstQuietWait{1};
constexpr std::chrono::milliseconds kLongestQuietWait{4};

// Reads both of the runner's streams on one thread, one read at a time, and
// sends the lines of each read before the next read: lines reach the queue in
// the order they left the pipes. A stream ends at its end, at a read error,
// or, once the runner has ended, when it has nothing more (a process the
// runner left behind holding it open is not waited for).
void readBothStreams(platform::InputPipe out, platform::InputPipe err, const ChannelPtr<std::string>& queue,
                     const std::shared_ptr<std::atomic<bool>>& exited) {
  struct Stream {
    platform::InputPipe pipe;
    StreamLines lines;
    bool open = true;
  };
  std::array<Stream, 2> streams{Stream{std::move(out), StreamLines(queue)}, Stream{std::move(err), StreamLines(queue)}};
  std::vector<char> buf(kReadBytes);
  // One read of `s`: true when it brought output.
  auto readOnce = [&](Stream& s, std::chrono::milliseconds wait) {
    const bool ended = exited->load();
    auto got = s.pipe.readFor(std::span<char>(buf), wait);
    if (!got) spdlog::debug("error reading sarvik output: {}", got.error().message());
    if (got && *got && **got > 0) {
      s.lines.feed(buf.data(), **got);
      return true;
    }
    // The end, an error, or nothing left once the runner has ended: what it
    // wrote before its end was in the pipe already.
    if (!got || *got || ended) {
      s.lines.finish();
      s.pipe.close();
      s.open = false;
    }
    return false;
  };
  auto quietWait = kFirstQuietWait;
  std::size_t next = 0;
  for (;;) {
    bool brought = false;
    for (auto& s : streams) {
      if (s.open) brought = readOnce(s, std::chrono::milliseconds(0)) || brought;
    }
    const int open = static_cast<int>(streams[0].open) + static_cast<int>(streams[1].open);
    if (open == 0) return;
    if (brought) {
      quietWait = kFirstQuietWait;
      continue;
    }
    // Neither stream has anything: wait on one of them, in turn; a single
    // stream left is waited on for as long as the runner may still write.
    next = (next + 1) % streams.size();
    if (!streams[next].open) next = (next + 1) % streams.size();
    const auto wait = open == 1 ? kDrainBound : quietWait;
    if (readOnce(streams[next], wait)) {
      quietWait = kFirstQuietWait;
    } else {
      quietWait = std::min(quietWait * 2, kLongestQuietWait);
    }
  }
}

}  // namespace

void streamOutput(const ReadFn& read, const ChannelPtr<std::string>& queue) {
  std::vector<char> buf(kReadBytes);
  StreamLines lines(queue);
  for (;;) {
    auto got = read(std::span<char>(buf));
    if (!got) {
      spdlog::debug("error reading sarvik output: {}", got.error().message());
      break;
    }
    if (*got == 0) break;
    lines.feed(buf.data(), *got);
  }
  lines.finish();
}

std::vector<std::string> sarvikArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv;
  argv.reserve(args.size() + 3);
  argv.emplace_back("--no-host-key-check");
  argv.insert(argv.end(), args.begin(), args.end());
  if (log::isDebug()) {
    argv.emplace_back("--log-level");
    argv.emplace_back("debug");
  }
  return argv;
}

Result<SarvikRun> execSarvikCommand(const std::vector<std::string>& args) {
  return execSarvikCommand(args, ExecSarvikHooks::real());
}

Result<SarvikRun> execSarvikCommand(const std::vector<std::string>& args, const ExecSarvikHooks& hooks) {
  std::vector<std::string> argv = sarvikArgv(args);
  if (spdlog::should_log(spdlog::level::debug)) {
    // Flags and documents are outside text: shown through the neutraliser.
    spdlog::debug("Executing sarvik command: sarvik {}",
                  shownText(fmt::format("{}", fmt::join(maskSecretArgsForLog(argv), " "))));
  }

  auto workdir = hooks.workdir();
  if (!workdir) return fail(workdir.error());

  platform::ProcessOptions options{hooks.program(), std::move(argv), std::move(*workdir)};
  options.ownGroup = true;
  // A killed OTX takes its runner with it, and the folder's lock stays held
  // for as long as the runner lives, so a second OTX never runs beside it.
  // (Started on the waiter thread below, which lives as long as the runner.)
  options.endWithParent = true;
  options.keepOpen = heldProjectLockHandle();
  auto process = std::make_shared<platform::Process>(std::move(options));
  auto outPipe = process->stdoutPipe();
  if (!outPipe) return failWrap("error creating sarvik output pipe", outPipe.error());
  auto errPipe = process->stderrPipe();
  if (!errPipe) return failWrap("error creating sarvik output pipe", errPipe.error());

  SarvikRun run{makeChannel<std::string>(kOutputBufferLines), makeChannel<int>(1)};
  auto readersDone = std::make_shared<Countdown>(1);
  auto exited = std::make_shared<std::atomic<bool>>(false);

  std::thread([out = std::move(*outPipe), err = std::move(*errPipe), output = run.output, readersDone,
               exited]() mutable {
    readBothStreams(std::move(out), std::move(err), output, exited);
    output->close();
    readersDone->countDown();
  }).detach();

  std::thread([process, status = run.status, readersDone, exited] {
    int code = -1;
    // The runner is in a group of its own, so a terminal's interrupt reaches
    // only us: pass it on, and end the group if it lingers. Subscribed before
    // the start, so no signal falls between the two.
    std::optional<RunnerStopper> stopper(std::in_place, process);
    // Dropped only after this thread's last use of shared program state: the
    // program's exit waits for the list of live runs to empty.
    std::shared_ptr<void> live;
    if (auto started = startLiveRun(process); !started) {
      spdlog::debug("{}", started.error().message());
      exited->store(true);
    } else {
      live = std::move(*started);
      auto waited = process->wait();
      exited->store(true);
      if (!waited) {
        spdlog::debug("{}", waited.error().message());
      } else {
        code = *waited;
        if (code != 0) spdlog::debug("sarvik exit status {}", code);
      }
    }
    stopper.reset();
    live.reset();
    // Only after both streams are read, so no line is lost.
    readersDone->wait();
    status->send(code);
    status->close();
  }).detach();

  return run;
}

}  // namespace otx::runner
