#pragma once
// Commands: work a model asks the runtime to do off the event-loop thread.
// A Cmd returns one message, which the runtime delivers to the model. An empty
// std::function is "no command".

#include <chrono>
#include <functional>
#include <vector>

#include "tea/msg.h"

namespace otx::tea {

using Cmd = std::function<Msg()>;

// Carried by the commands Batch and Sequence build; the runtime unpacks them.
struct BatchMsg {
  std::vector<Cmd> cmds;
};
struct SequenceMsg {
  std::vector<Cmd> cmds;
};

// Runs the commands concurrently. Empty commands are dropped; no command left
// gives an empty Cmd, one left gives that command itself.
Cmd Batch(std::vector<Cmd> cmds);

// Runs the commands one after another; each message is handled by the model
// before the next command starts.
Cmd Sequence(std::vector<Cmd> cmds);

// Waits `delay`, then delivers fn(time of firing).
Cmd Tick(std::chrono::steady_clock::duration delay,
         std::function<Msg(std::chrono::steady_clock::time_point)> fn);

// Ends the program.
Cmd Quit();

// Clears the screen; the next frame is drawn whole.
Cmd ClearScreen();

// A command that delivers `msg` as it is.
Cmd Send(Msg msg);

}  // namespace otx::tea
