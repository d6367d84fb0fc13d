#include "wizard/run/line_pump.h"

#include <atomic>

namespace otx::wizard {
namespace {

std::uint64_t nextPumpId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

LinePump::LinePump(runner::SarvikRun run) : run_(std::move(run)), id_(nextPumpId()) {}

tea::Cmd LinePump::wait() {
  std::uint64_t chain;
  {
    std::lock_guard lock(shared_->mu);
    chain = shared_->chain;
  }
  return [shared = shared_, output = run_.output, id = id_, chain]() -> tea::Msg {
    std::lock_guard receiving(shared->receiving);
    auto line = output->receive();
    std::lock_guard lock(shared->mu);
    if (line) {
      shared->arrived.push_back(std::move(*line));
    } else {
      shared->ended = true;
    }
    return PumpMsg{id, chain};
  };
}

tea::Cmd LinePump::rearm() {
  {
    std::lock_guard lock(shared_->mu);
    ++shared_->chain;
  }
  return wait();
}

bool LinePump::live(const PumpMsg& msg) const {
  std::lock_guard lock(shared_->mu);
  return owns(msg) && msg.chain == shared_->chain;
}

std::vector<std::string> LinePump::take() {
  std::lock_guard lock(shared_->mu);
  std::vector<std::string> lines(std::make_move_iterator(shared_->arrived.begin()),
                                 std::make_move_iterator(shared_->arrived.end()));
  shared_->arrived.clear();
  return lines;
}

bool LinePump::finished() const {
  std::lock_guard lock(shared_->mu);
  return shared_->ended && shared_->arrived.empty();
}

int LinePump::exitStatus() {
  if (!status_) status_ = run_.status->receive().value_or(-1);
  return *status_;
}

}  // namespace otx::wizard
