#pragma once
// Headless driver: runs a model (or a widget) without a terminal. Feed it
// messages; it hands them to update(), runs the commands that come back on the
// calling thread until nothing is left to run, and lets the test read the view
// with ANSI styling stripped.
//
// Ticks never fire by themselves: they wait on the driver's fake clock until
// the test calls tick() (every pending tick fires once) or advance(d) (the
// clock moves on and the ticks due by then fire in time order). Commands run
// inline, so a command that blocks blocks the test.
//
// Messages go through the runtime's own dispatcher: quit, clear-screen and
// suspend requests are recorded, not delivered, as the program does; Batch and
// Sequence are unpacked (a sequence's next command runs only after the
// previous message was handled); a replacement model takes the model's place,
// whatever its type. A model (init, update returning Next, view) is held as a
// tea::Model; model() is the M in place, as<T>() whatever replaced it.

#include <algorithm>
#include <chrono>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tea/cmd.h"
#include "tea/dispatcher.h"
#include "tea/model.h"
#include "tea/msg.h"

namespace otx::testing {

// Removes CSI and OSC escape sequences (and other two-byte escapes).
std::string stripAnsi(std::string_view text);

// Splits UTF-8 text into one string per code point (how typed text arrives).
std::vector<std::string> splitCharacters(std::string_view text);

template <class M>
class Headless {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Headless(M model) : model_(std::move(model)) {}

  // Sees every message before update(), as ProgramOptions::filter does.
  Headless& setFilter(std::function<tea::Msg(const M&, tea::Msg)> filter) {
    filter_ = std::move(filter);
    return *this;
  }

  // Runs the model's init() command until idle.
  Headless& init()
    requires requires(M m) { m.init(); }
  {
    dispatcher().run(tea::Cmd(model_.init()));
    drain();
    return *this;
  }

  // Delivers `msg` and runs what follows until idle.
  Headless& send(tea::Msg msg) {
    dispatcher().handle(std::move(msg));
    drain();
    return *this;
  }
  Headless& key(std::string name) { return send(tea::KeyMsg{std::move(name), false}); }
  // One key message per typed character.
  Headless& type(std::string_view text) {
    for (auto& ch : splitCharacters(text)) key(ch);
    return *this;
  }
  Headless& paste(std::string text) { return send(tea::KeyMsg{std::move(text), true}); }
  Headless& resize(int width, int height) { return send(tea::WindowSizeMsg{width, height}); }
  // Runs `cmd` as if update() had returned it.
  Headless& run(tea::Cmd cmd) {
    dispatcher().run(std::move(cmd));
    drain();
    return *this;
  }

  // Fires every tick pending now, once, in time order; ticks they schedule
  // wait for the next call. The clock jumps to the last fired deadline.
  Headless& tick() {
    auto due = std::move(timers_);
    timers_.clear();
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer& a, const Timer& b) { return a.at < b.at; });
    for (auto& t : due) {
      now_ = std::max(now_, t.at);
      fire(t);
      drain();
    }
    return *this;
  }

  // Moves the fake clock by `d`, firing every tick that falls due on the way.
  Headless& advance(Clock::duration d) {
    const auto target = now_ + d;
    for (;;) {
      auto it = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.at < b.at; });
      if (it == timers_.end() || it->at > target) break;
      Timer t = std::move(*it);
      timers_.erase(it);
      now_ = std::max(now_, t.at);
      fire(t);
      drain();
    }
    now_ = target;
    return *this;
  }

  std::string view() const { return stripAnsi(rawView()); }
  std::string rawView() const { return model_.view(); }

  // The model in place. Throws when a replacement of another type took its
  // place (read that one through as<T>()).
  M& model() { return const_cast<M&>(std::as_const(*this).model()); }
  const M& model() const {
    if constexpr (kHeldAsModel) {
      auto* m = as<M>();
      if (!m) throw std::logic_error("the model was replaced by one of another type");
      return *m;
    } else {
      return model_;
    }
  }
  // The model in place when it is a T, else nullptr.
  template <class T>
  const T* as() const {
    if constexpr (std::same_as<T, tea::Model>) {
      return &model_;
    } else {
      return model_.template as<T>();
    }
  }

  std::size_t pendingTicks() const { return timers_.size(); }
  Clock::time_point now() const { return now_; }
  bool quitRequested() const { return quit_; }
  int clearRequests() const { return clears_; }
  int suspendRequests() const { return suspends_; }
  // Every message handed to update(), in order.
  const std::vector<tea::Msg>& delivered() const { return delivered_; }
  template <class T>
  std::vector<T> deliveredOf() const {
    std::vector<T> out;
    for (const auto& m : delivered_) {
      if (auto* p = std::any_cast<T>(&m)) out.push_back(*p);
    }
    return out;
  }

 private:
  static constexpr bool kHeldAsModel = tea::ModelLike<M> || std::same_as<M, tea::Model>;
  using Held = std::conditional_t<kHeldAsModel, tea::Model, M>;
  struct Work {
    tea::Cmd cmd;
    tea::SequenceRef seq;
  };
  struct Timer {
    Clock::time_point at;
    std::function<tea::Msg(Clock::time_point)> fn;
    tea::SequenceRef seq;
  };

  // Built per call: the dispatcher holds no state of its own (a sequence's
  // progress travels with its commands), and the driver stays copyable.
  tea::Dispatcher dispatcher() { return tea::Dispatcher(hooks()); }
  tea::Dispatcher::Hooks hooks() {
    tea::Dispatcher::Hooks h;
    h.start = [this](tea::Cmd cmd, tea::SequenceRef seq) {
      work_.push_back(Work{std::move(cmd), std::move(seq)});
    };
    h.update = [this](const tea::Msg& msg) -> tea::Next {
      delivered_.push_back(msg);
      return model_.update(msg);
    };
    h.replace = [this](std::unique_ptr<tea::Model> next) {
      if constexpr (kHeldAsModel) {
        model_ = std::move(*next);
      } else {
        throw std::logic_error("a widget cannot be replaced by a model");
      }
    };
    h.filter = [this](tea::Msg msg) { return filter_ ? filter_(model(), std::move(msg)) : msg; };
    h.quit = [this] { quit_ = true; };
    h.clearScreen = [this] { ++clears_; };
    h.suspend = [this] { ++suspends_; };
    return h;
  }

  void drain() {
    while (!work_.empty()) {
      Work w = std::move(work_.front());
      work_.pop_front();
      if (auto* t = tea::asTick(w.cmd)) {
        timers_.push_back(Timer{now_ + t->delay, t->fn, w.seq});
        continue;
      }
      tea::Msg msg = w.cmd();
      dispatcher().finished(std::move(msg), w.seq);
    }
  }

  void fire(const Timer& t) { dispatcher().finished(t.fn ? t.fn(now_) : tea::Msg{}, t.seq); }

  Held model_;
  std::function<tea::Msg(const M&, tea::Msg)> filter_;
  std::deque<Work> work_;
  std::vector<Timer> timers_;
  std::vector<tea::Msg> delivered_;
  Clock::time_point now_{std::chrono::hours(1)};
  bool quit_ = false;
  int clears_ = 0;
  int suspends_ = 0;
};

// Runs one command the way the driver does (ticks fire at once, batches and
// sequences unpacked depth-first) and returns the messages it produced, in
// order. For widget tests that look at a command's messages directly.
std::vector<tea::Msg> collectMessages(const tea::Cmd& cmd);

}  // namespace otx::testing
