/*
 * Runs a model in an event loop on the thread that calls run(): start() sets up the terminal
 * session, renderer, signal subscriptions and an input reader thread, loop() handles messages,
 * timers and frames, and finish() takes everything down again. Other threads reach the loop only
 * through the mutex-guarded Shared block, where post() queues messages and flag() sets signal
 * flags, both waking the loop. The Dispatcher decides what each message and command does; tick
 * commands become timers on the loop thread, other commands run on a worker pool and post their
 * result back. Frames are limited by credits that refill at maxFps.
 */
#include "tea/program.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <queue>

#include "platform/env.h"
#include "platform/signals.h"
#include "platform/tty.h"
#include "tea/dispatcher.h"
#include "tea/input_reader.h"
#include "tea/terminal_colors.h"
#include "tea/terminal_renderer.h"
#include "tea/terminal_session.h"
#include "tea/worker_pool.h"

namespace otx::tea {

using Clock = std::chrono::steady_clock;

// Keys read but not yet handled, beyond which the reader waits.
constexpr std::size_t kMaxPendingKeys = 4096;

namespace {

// The message of a command that belongs to a sequence.
struct SeqStepMsg {
  // The command's result, possibly empty; a sequence step is posted even when empty so the
  // sequence can still advance.
  Msg msg;
  // Carried back so dispatcher.finished can continue the sequence this command belongs to.
  SequenceRef seq;
};

// A command threw.
struct CommandFaultMsg {
  // The exception text; handle() turns it into the fault that ends the loop.
  std::string what;
};

// Rethrows only to read the message; anything not derived from std::exception gets a fixed text.
std::string describe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

// Owned by Impl and by every ProgramHandle; reader, signal and worker callbacks keep only
// weak_ptrs, so they do nothing once the block is gone.
struct ProgramHandle::Shared {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Msg> queue;
  bool running = false;
  bool ended = false;
  // These four flags are set from other threads and swapped back to false by the loop, so each
  // event is handled once per wake even if raised several times.
  bool sizeChanged = false;
  bool stopRequested = false;
  bool continued = false;
  bool inputEnded = false;
  // Keys waiting for the loop. The reader holds back beyond kMaxPendingKeys
  // (a flood while the loop is stuck on a stalled output stays bounded).
  std::size_t pendingKeys = 0;
  // Set by finish() before joining the reader, so a deliverKeys call waiting for space wakes and
  // drops its keys instead of blocking the join.
  bool closing = false;
  std::condition_variable space;

  // After ended is set, messages are dropped rather than queued into a loop that will never read
  // them.
  void post(Msg m) {
    std::lock_guard lock(mu);
    if (ended) return;
    queue.push_back(std::move(m));
    cv.notify_one();
  }
  template <class F>
  void flag(F set) {
    std::lock_guard lock(mu);
    if (ended) return;
    set(*this);
    cv.notify_one();
  }
};

// An empty Msg is ignored, as is any call on a handle without a shared block.
void ProgramHandle::send(Msg msg) const {
  if (shared_ && msg.has_value()) shared_->post(std::move(msg));
}
void ProgramHandle::quit() const { send(QuitMsg{}); }
// True only between run() claiming the program and finish().
bool ProgramHandle::running() const {
  if (!shared_) return false;
  std::lock_guard lock(shared_->mu);
  return shared_->running;
}

struct Program::Impl {
  Model model;
  ProgramOptions opts;
  std::shared_ptr<ProgramHandle::Shared> shared = std::make_shared<ProgramHandle::Shared>();

  // Event-loop state (touched only by the run() thread).
  struct Timer {
    Clock::time_point at;
    // Breaks ties between equal deadlines so timers fire in the order they were started.
    std::uint64_t order;
    std::function<Msg(Clock::time_point)> fn;
    SequenceRef seq;
    bool operator>(const Timer& o) const { return at != o.at ? at > o.at : order > o.order; }
  };
  // A min-heap through std::greater: top() is the earliest deadline.
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers;
  std::uint64_t timerOrder = 0;
  std::unique_ptr<WorkerPool> pool;
  std::unique_ptr<TerminalSession> terminal;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<InputReader> input;
  int ownedInput = -1;  // the controlling terminal, opened for a redirected input
  std::vector<platform::SignalSubscription> signalSubs;
  platform::TerminalSize size;
  // Compared with each new view so an unchanged screen is not redrawn.
  std::string lastView;
  bool dirty = true;
  // Draws even an unchanged view, after a clear or resize has wiped the screen.
  bool forceFrame = true;
  bool quitting = false;
  std::optional<Error> fault;
  // Starts at the clock's epoch, so the first creditsAt sees a huge refill, capped at burst, and
  // the first frame is drawn at once.
  Clock::time_point lastFrame{};
  // Frame credits: a frame costs one; they come back at maxFps a second up
  // to a small burst, so a lone update is drawn at once and a flood of
  // updates is held to maxFps.
  double credits = 1;

  // hooks() only captures this; its lambdas read the other members later, when all of them are
  // constructed.
  Dispatcher dispatcher{hooks()};

  Impl(Model m, ProgramOptions o) : model(std::move(m)), opts(std::move(o)) {}
  Dispatcher::Hooks hooks();

  Status start();
  void finish();
  void loop();
  void handle(Msg msg);
  void start(Cmd cmd, SequenceRef seq);
  void checkSize();
  void suspend();
  void endOfInput();
  void resumeTerminal();
  void maybeRender(Clock::time_point now, bool final);
  // maxFps below 1 counts as 1; burst is an eighth of that, at least 1, so 60 fps allows up to 7.5
  // credits.
  double fps() const { return std::max(1, opts.maxFps); }
  double burst() const { return std::max(1.0, fps() / 8); }
  // For example at 60 fps with 0.2 credits left and 10 ms since the last frame, the refill is 0.6,
  // giving 0.8: still no frame.
  double creditsAt(Clock::time_point now) const {
    const double refill = std::chrono::duration<double>(now - lastFrame).count() * fps();
    return std::min(burst(), credits + refill);
  }
  // When the next frame may be drawn.
  Clock::time_point nextFrameAt() const {
    // Credits of 1 or more give lastFrame, already past, so the wait returns at once; otherwise
    // the time to refill to 1, e.g. 0.5 credits at 60 fps is 8.3 ms after lastFrame.
    if (credits >= 1) return lastFrame;
    return lastFrame + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>((1 - credits) / fps()));
  }
};

Program::Program(Model model, ProgramOptions options)
    : impl_(std::make_unique<Impl>(std::move(model), std::move(options))) {}

Program::~Program() = default;

void Program::send(Msg msg) { handle().send(std::move(msg)); }
void Program::quit() { handle().quit(); }
// The handle shares the Shared block, so it can be used from other threads; after finish() its
// messages are dropped.
ProgramHandle Program::handle() const { return ProgramHandle(impl_->shared); }

Result<Model> Program::run() {
  auto& im = *impl_;
  {
    std::lock_guard lock(im.shared->mu);
    // A program runs once: a second run() fails even after the first has ended.
    if (im.shared->running || im.shared->ended) return fail("program already ran");
    im.shared->running = true;
  }
  Status st = im.start();
  // The loop runs only if start() succeeded, but finish() runs either way and undoes whatever part
  // of the setup was done, since it checks each member.
  if (st) {
    try {
      im.loop();
    } catch (...) {
      // An exception from the model or dispatcher ends the loop like a command fault does.
      im.fault = Error("model failed: " + describe(std::current_exception()));
    }
  }
  im.finish();
  if (!st) return fail(st.error());
  if (im.fault) return fail(*im.fault);
  return im.model;
}

Status Program::Impl::start() {
  const bool outTty = platform::isTerminal(opts.outputFd);
  if (!outTty && !opts.renderer) {
    return fail("the output is not a terminal: a screen cannot be drawn into a pipe or file");
  }
  if (outTty && platform::getEnv("TERM").value_or("") == "dumb") {
    return fail("this terminal (TERM=dumb) cannot place the cursor, which a screen program needs");
  }
  // With output on a terminal but input redirected, keys are read from a newly opened controlling
  // terminal, closed again in finish().
  if (outTty && opts.inputFd >= 0 && !platform::isTerminal(opts.inputFd)) {
    // Keys come from the operator, not from whatever was redirected in.
    ownedInput = platform::openControllingTerminal();
    if (ownedInput < 0) return fail("the input is not a terminal, and there is no terminal to read keys from");
    opts.inputFd = ownedInput;
  }
  pool = std::make_unique<WorkerPool>();
  if (outTty) {
    // Ask the terminal its colours now, before the input thread reads its answers.
    (void)hasDarkBackground();
    size = platform::terminalSize(opts.outputFd);
  } else {
    // Without a terminal, only a supplied renderer can draw, at the configured fallback size.
    size = {opts.fallbackWidth, opts.fallbackHeight};
  }
  // A session is opened when either side is a terminal, so input from a terminal is still prepared
  // with output redirected.
  if (outTty || platform::isTerminal(opts.inputFd)) {
    auto t = TerminalSession::open(opts.inputFd, opts.outputFd, opts.altScreen);
    if (!t) return fail(t.error());
    terminal = std::move(*t);
  }
  if (opts.renderer) {
    renderer = std::move(opts.renderer);
  } else {
    OutputSink sink;
    if (terminal) {
      sink = [t = terminal.get()](std::string_view b) { t->write(b); };
    } else {
      sink = [fd = opts.outputFd](std::string_view b) { (void)platform::writeAll(fd, b); };
    }
    // The alternate screen is used only when a terminal session exists.
    renderer = std::make_unique<TerminalRenderer>(std::move(sink), opts.altScreen && terminal);
  }
  renderer->resize(size.width, size.height);
  renderer->start();

  if (terminal && opts.handleSignals) {
    std::weak_ptr<ProgramHandle::Shared> weak = shared;
    // Interrupt, terminate and hang-up do not go through the loop: the terminals are restored and
    // the process ends by the same signal.
    signalSubs.push_back(platform::subscribeSignals(
        {platform::Signal::kInterrupt, platform::Signal::kTerminate, platform::Signal::kHangUp},
        [](platform::Signal s) {
          restoreTerminals();
          platform::exitBySignal(s);
        }));
    // These three only set flags; the loop does the actual work on its own thread.
    signalSubs.push_back(platform::subscribeSignals(
        {platform::Signal::kWindowChange, platform::Signal::kStop, platform::Signal::kContinue},
        [weak](platform::Signal s) {
          if (auto sh = weak.lock()) {
            sh->flag([s](ProgramHandle::Shared& x) {
              if (s == platform::Signal::kWindowChange) x.sizeChanged = true;
              if (s == platform::Signal::kStop) x.stopRequested = true;
              if (s == platform::Signal::kContinue) x.continued = true;
            });
          }
        }));
  }

  if (opts.inputFd >= 0) {
    std::weak_ptr<ProgramHandle::Shared> weak = shared;
    auto deliverKeys = [weak](std::vector<KeyMsg>&& keys) {
      auto sh = weak.lock();
      if (!sh) return;
      std::unique_lock lock(sh->mu);
      // The reader blocks once 4096 keys wait, until the loop takes the queue or finish() closes;
      // the check comes before adding, so one batch may take the count past the limit.
      sh->space.wait(lock, [&] { return sh->ended || sh->closing || sh->pendingKeys < kMaxPendingKeys; });
      if (sh->ended || sh->closing) return;
      sh->pendingKeys += keys.size();
      for (auto& k : keys) sh->queue.emplace_back(std::move(k));
      sh->cv.notify_one();
    };
    auto inputEnded = [weak] {
      if (auto sh = weak.lock()) sh->flag([](ProgramHandle::Shared& x) { x.inputEnded = true; });
    };
    auto r = InputReader::start(opts.inputFd, std::move(deliverKeys), std::move(inputEnded));
    if (!r) return fail(r.error());
    input = std::move(*r);
  }
  return {};
}

// Order matters: closing is set before the reader is joined, the terminal is restored before the
// pool is dropped, and ended is set last so results from abandoned commands are discarded.
void Program::Impl::finish() {
  {
    std::lock_guard lock(shared->mu);
    shared->closing = true;
  }
  shared->space.notify_all();
  input.reset();  // joins the reader
  signalSubs.clear();
  if (renderer) renderer->stop();
  if (terminal) {
    terminal->frameEnded();
    terminal->restore();
  }
  terminal.reset();
  platform::closeTerminal(ownedInput);
  ownedInput = -1;
  pool.reset();  // abandons blocked commands
  std::lock_guard lock(shared->mu);
  shared->running = false;
  shared->ended = true;
  shared->queue.clear();
}

void Program::Impl::loop() {
  // The size goes to the model before init() runs, so its first view can use it.
  if (size.known()) handle(WindowSizeMsg{size.width, size.height});
  dispatcher.run(model.init());
  maybeRender(Clock::now(), false);

  std::deque<Msg> batch;
  while (!quitting && !fault) {
    bool sizeChanged = false, stopRequested = false, continued = false, inputEnded = false;
    {
      std::unique_lock lock(shared->mu);
      auto ready = [&] {
        return !shared->queue.empty() || shared->sizeChanged || shared->stopRequested ||
               shared->continued || shared->inputEnded;
      };
      // The loop sleeps until the earliest timer or, when something needs drawing, the time the
      // next frame is allowed.
      std::optional<Clock::time_point> wakeAt;
      if (!timers.empty()) wakeAt = timers.top().at;
      if (dirty || forceFrame) {
        const auto frameAt = nextFrameAt();
        wakeAt = wakeAt ? std::min(*wakeAt, frameAt) : frameAt;
      }
      if (wakeAt) {
        shared->cv.wait_until(lock, *wakeAt, ready);
      } else {
        shared->cv.wait(lock, ready);
      }
      // batch is empty here, so the swap takes the whole queue and leaves it empty.
      batch.swap(shared->queue);
      std::swap(sizeChanged, shared->sizeChanged);
      std::swap(stopRequested, shared->stopRequested);
      std::swap(continued, shared->continued);
      std::swap(inputEnded, shared->inputEnded);
      // All queued keys now belong to batch, so the reader may fill the queue again; it is woken
      // after the lock is released.
      shared->pendingKeys = 0;
    }
    shared->space.notify_all();
    // Resuming first redraws and checks the size itself, before size changes and messages are
    // handled.
    if (continued) resumeTerminal();
    if (sizeChanged) checkSize();
    // Once quitting or faulted, the rest of the batch is dropped by the clear below.
    while (!batch.empty() && !quitting && !fault) {
      Msg m = std::move(batch.front());
      batch.pop_front();
      handle(std::move(m));
    }
    batch.clear();
    const auto now = Clock::now();
    while (!timers.empty() && timers.top().at <= now && !quitting && !fault) {
      // Copied because top() is const; the timer's function receives the current time and its
      // message finishes the command.
      Timer t = timers.top();
      timers.pop();
      Msg m = t.fn ? t.fn(now) : Msg{};
      dispatcher.finished(std::move(m), t.seq);
    }
    if (stopRequested) suspend();
    if (inputEnded) endOfInput();
    // The final frame ignores credits so the screen shows the last state when the loop ends.
    maybeRender(Clock::now(), quitting || fault.has_value());
  }
}

// Credits are charged only when a frame is written; an unchanged view clears dirty at no cost.
void Program::Impl::maybeRender(Clock::time_point now, bool final) {
  if (!dirty && !forceFrame) return;
  const double available = creditsAt(now);
  if (!final && available < 1) return;  // the loop wakes when a credit is back
  std::string view = model.view();
  if (forceFrame || view != lastView) {
    renderer->render(view);
    lastView = std::move(view);
    credits = available - 1;
    lastFrame = now;
  }
  dirty = false;
  forceFrame = false;
}

Dispatcher::Hooks Program::Impl::hooks() {
  Dispatcher::Hooks h;
  h.start = [this](Cmd cmd, SequenceRef seq) { start(std::move(cmd), std::move(seq)); };
  h.update = [this](const Msg& msg) {
    // The renderer is resized before the model sees the new size; every message marks the screen
    // dirty.
    if (auto* ws = std::any_cast<WindowSizeMsg>(&msg)) renderer->resize(ws->width, ws->height);
    dirty = true;
    return model.update(msg);
  };
  h.replace = [this](std::unique_ptr<Model> next) { model = std::move(*next); };
  h.intercept = [this](const Msg& msg) {
    if (!opts.suspendOnCtrlZ || !terminal) return false;
    auto* k = std::any_cast<KeyMsg>(&msg);
    // Only a typed ctrl+z suspends, and only with a terminal and the option on; pasted text never
    // does.
    if (!k || k->paste || k->key != "ctrl+z") return false;
    suspend();
    return true;
  };
  if (opts.filter) h.filter = [this](Msg msg) { return opts.filter(model, std::move(msg)); };
  h.quit = [this] { quitting = true; };
  h.clearScreen = [this] {
    renderer->clear();
    forceFrame = true;
  };
  h.suspend = [this] { suspend(); };
  return h;
}

void Program::Impl::handle(Msg msg) {
  // Results of sequence steps go to finished() rather than to the model directly.
  if (auto* step = std::any_cast<SeqStepMsg>(&msg)) {
    auto seq = std::move(step->seq);
    dispatcher.finished(std::move(step->msg), seq);
    return;
  }
  if (auto* f = std::any_cast<CommandFaultMsg>(&msg)) {
    fault = Error("command failed: " + f->what);
    return;
  }
  dispatcher.handle(std::move(msg));
}

void Program::Impl::start(Cmd cmd, SequenceRef seq) {
  // Ticks become timers on the loop thread; every other command runs on the pool.
  if (auto* t = asTick(cmd)) {
    timers.push(Timer{Clock::now() + t->delay, timerOrder++, t->fn, std::move(seq)});
    return;
  }
  std::weak_ptr<ProgramHandle::Shared> weak = shared;
  pool->submit([weak, cmd = std::move(cmd), seq = std::move(seq)]() mutable {
    Msg m;
    try {
      m = cmd();
    } catch (...) {
      m = CommandFaultMsg{describe(std::current_exception())};
      // Without a sequence the fault is posted as a plain CommandFaultMsg, which handle() turns
      // into the program's fault.
      seq = nullptr;
    }
    cmd = nullptr;
    auto sh = weak.lock();
    if (!sh) return;
    if (seq) {
      sh->post(SeqStepMsg{std::move(m), std::move(seq)});
    } else if (m.has_value()) {
      sh->post(std::move(m));
    }
  });
}

void Program::Impl::checkSize() {
  const auto now = platform::terminalSize(opts.outputFd);
  // An unknown or unchanged size is ignored; a new one forces a full frame.
  if (!now.known() || now == size) return;
  size = now;
  forceFrame = true;
  handle(WindowSizeMsg{size.width, size.height});
}

void Program::Impl::suspend() {
  if (!terminal) return;
  renderer->stop();
  terminal->frameEnded();
  terminal->restore();
  // The terminal is restored before stopping so the shell gets it back; afterwards the screen is
  // re-entered and the model gets ResumeMsg.
  platform::stopProcess();  // returns when the process is continued
  resumeTerminal();
  handle(ResumeMsg{});
}

void Program::Impl::endOfInput() {
  if (terminal && opts.handleSignals) {
    // The terminal is gone (or was never ours to read): end as a hang-up
    // does, through the same subscribers, so screens see it too.
    platform::raiseSignal(platform::Signal::kHangUp);
    return;
  }
  fault = Error("the input ended");
}

void Program::Impl::resumeTerminal() {
  if (!terminal) return;
  (void)terminal->reenter();
  renderer->clear();
  forceFrame = true;
  checkSize();
}

}  // namespace otx::tea
