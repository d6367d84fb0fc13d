#include "runner/exec_sarvik.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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

// How long a reader waits on a quiet pipe before it looks whether the runner
// has ended; so also how long output is awaited after the runner's end.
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
  // Both streams write to one pipe: their lines arrive in the very order the
  // runner wrote them, as a terminal shows them. Two pipes cannot tell which
  // of two lines written a moment apart came first.
  auto outPipe = process->combinedOutputPipe();
  if (!outPipe) return failWrap("error creating sarvik output pipe", outPipe.error());

  SarvikRun run{makeChannel<std::string>(kOutputBufferLines), makeChannel<int>(1)};
  auto readersDone = std::make_shared<Countdown>(1);
  auto exited = std::make_shared<std::atomic<bool>>(false);

  auto reader = [output = run.output, readersDone, exited](platform::InputPipe pipe) {
    streamOutput(
        [&pipe, &exited](std::span<char> buf) -> Result<std::size_t> {
          for (;;) {
            auto got = pipe.readFor(buf, kDrainBound);
            if (!got) return fail(got.error());
            if (*got) return **got;
            // Quiet for a while: once the runner has ended, what it wrote is
            // already in the pipe, and a process it left behind holding the
            // pipe open is not waited for.
            if (exited->load()) return std::size_t{0};
          }
        },
        output);
    pipe.close();
    output->close();
    readersDone->countDown();
  };
  std::thread(reader, std::move(*outPipe)).detach();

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
