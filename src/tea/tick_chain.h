#pragma once
// Tagged ticks: the one way a widget animates (cursor blink, spinner frames,
// progress bar frames).
//
// A widget keeps a TickChain and puts the tag it is given into its tick
// message. Every scheduled tick draws a new tag from one process-wide counter,
// and only the tick carrying the latest tag is current: a chain started twice,
// a tick in flight when the widget stopped, another widget's tick, or a tick
// left over from an earlier visit of a copied screen never drives this one.
// (A copy starts with the tags of its original; its first schedule leaves them
// behind.)

#include <chrono>
#include <cstdint>
#include <utility>

#include "tea/cmd.h"

namespace otx::tea {

// Unique in the process; 0 is never drawn.
using TickTag = std::uint64_t;
TickTag nextTickTag();

class TickChain {
 public:
  // After `delay`, delivers make(tag, time of firing); the tick in flight
  // before (if any) becomes stale.
  template <class Make>
  Cmd schedule(std::chrono::steady_clock::duration delay, Make make) {
    tag_ = nextTickTag();
    return tick(delay, [tag = tag_, make = std::move(make)](std::chrono::steady_clock::time_point at) -> Msg {
      return make(tag, at);
    });
  }
  // Makes the tick in flight stale; nothing is current until the next schedule.
  void stop() { tag_ = 0; }
  // True when `tag` belongs to the latest tick scheduled and not stopped.
  bool current(TickTag tag) const { return tag_ != 0 && tag == tag_; }
  bool running() const { return tag_ != 0; }

 private:
  TickTag tag_ = 0;
};

}  // namespace otx::tea
