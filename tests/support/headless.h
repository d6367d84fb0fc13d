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
// Quit, clear-screen and suspend requests are recorded, not delivered, as the
// program does; Batch and Sequence are unpacked (a sequence's next command
// runs only after the previous message was handled).

#include <algorithm>
#include <chrono>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tea/cmd.h"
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
    enqueue(model_.init(), nullptr);
    drain();
    return *this;
  }

  // Delivers `msg` and runs what follows until idle.
  Headless& send(tea::Msg msg) {
    deliver(std::move(msg));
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
    enqueue(std::move(cmd), nullptr);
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

  M& model() { return model_; }
  const M& model() const { return model_; }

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
  struct Seq {
    std::vector<tea::Cmd> cmds;
    std::size_t next = 0;
  };
  struct Work {
    tea::Cmd cmd;
    std::shared_ptr<Seq> seq;
  };
  struct Timer {
    Clock::time_point at;
    std::function<tea::Msg(Clock::time_point)> fn;
    std::shared_ptr<Seq> seq;
  };

  void enqueue(tea::Cmd cmd, std::shared_ptr<Seq> seq) {
    if (!cmd) {
      continueSeq(seq);
      return;
    }
    work_.push_back(Work{std::move(cmd), std::move(seq)});
  }

  void continueSeq(const std::shared_ptr<Seq>& seq) {
    if (!seq || seq->next >= seq->cmds.size()) return;
    auto cmd = seq->cmds[seq->next++];
    enqueue(std::move(cmd), seq);
  }

  void drain() {
    while (!work_.empty()) {
      Work w = std::move(work_.front());
      work_.pop_front();
      if (auto* t = tea::asTick(w.cmd)) {
        timers_.push_back(Timer{now_ + t->delay, t->fn, w.seq});
        continue;
      }
      deliver(w.cmd());
      continueSeq(w.seq);
    }
  }

  void fire(const Timer& t) {
    deliver(t.fn ? t.fn(now_) : tea::Msg{});
    continueSeq(t.seq);
  }

  void deliver(tea::Msg msg) {
    if (!msg.has_value()) return;
    if (auto* b = std::any_cast<tea::BatchMsg>(&msg)) {
      for (auto& c : b->cmds) enqueue(c, nullptr);
      return;
    }
    if (auto* s = std::any_cast<tea::SequenceMsg>(&msg)) {
      auto seq = std::make_shared<Seq>(Seq{s->cmds, 0});
      continueSeq(seq);
      return;
    }
    if (filter_) {
      msg = filter_(model_, std::move(msg));
      if (!msg.has_value()) return;
    }
    if (std::any_cast<tea::QuitMsg>(&msg)) {
      quit_ = true;
      return;
    }
    if (std::any_cast<tea::ClearScreenMsg>(&msg)) {
      ++clears_;
      return;
    }
    if (std::any_cast<tea::SuspendMsg>(&msg)) {
      ++suspends_;
      return;
    }
    delivered_.push_back(msg);
    using R = decltype(model_.update(msg));
    if constexpr (std::same_as<R, tea::Next>) {
      tea::Next next = model_.update(msg);
      if constexpr (std::same_as<M, tea::Model>) {
        if (next.replacement) model_ = *next.replacement;
      }
      enqueue(std::move(next.cmd), nullptr);
    } else {
      enqueue(tea::Cmd(model_.update(msg)), nullptr);
    }
  }

  M model_;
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
