#pragma once
// Where a screen's background commands leave what they brought.
//
// A command that blocks (a read from a runner's output, a version query)
// runs off the event loop; its message would go to the screen on top, and an
// overlay (the exit warning) may be there and drop it. So the command leaves
// its result here and reports only with a MailMsg naming the box: whatever it
// brought waits until the screen takes it. When the screen is shown again it
// asks for a fresh ping(), which makes it take what arrived while it was
// covered; nothing once read is ever lost, and nothing is taken twice.
//
// Copies share the box. A screen starts a new box for each attempt, so the
// reports of an earlier attempt are told apart by owns().

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "tea/cmd.h"
#include "tea/msg.h"

namespace otx::wizard {

// Something arrived in the box numbered `box`.
struct MailMsg {
  std::uint64_t box = 0;
};

class Mailbox {
 public:
  Mailbox();

  // Runs `work` off the event loop and leaves its message in the box.
  tea::Cmd deliver(std::function<tea::Msg()> work) const;
  // Leaves `item` in the box after `pause`.
  tea::Cmd deliverAfter(std::chrono::milliseconds pause, tea::Msg item) const;
  // Tells the screen to look, without bringing anything.
  tea::Cmd ping() const;

  bool owns(const MailMsg& msg) const { return msg.box == id_; }
  // The oldest item not taken yet.
  std::optional<tea::Msg> take() const;

 private:
  struct Shared {
    std::mutex mu;
    std::deque<tea::Msg> items;
  };
  std::shared_ptr<Shared> shared_;
  std::uint64_t id_;
};

}  // namespace otx::wizard
