#pragma once
// Commands: work a model asks the runtime to do off the event-loop thread.
// A Cmd returns one message, which the runtime delivers to the model. An empty
// std::function is "no command".
//
// Commands that only hand over a message known when they are made (send,
// batch, sequence, quit, clearScreen, suspend) are not work: the runtime
// delivers their message at once, before any key or message that arrives
// after the update that returned them. A screen that asks for its data on
// entry so has its answer before the operator's next key, however fast the
// keys come.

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
Cmd batch(std::vector<Cmd> cmds);

// Runs the commands one after another; each message is handled by the model
// before the next command starts.
Cmd sequence(std::vector<Cmd> cmds);

// Waits `delay`, then delivers fn(time of firing). The runtime keeps ticks on
// its own timer list (no thread sleeps for them); called directly, the command
// sleeps for `delay` and returns the message.
Cmd tick(std::chrono::steady_clock::duration delay,
         std::function<Msg(std::chrono::steady_clock::time_point)> fn);

// What Tick stores inside its Cmd, so that runtimes and test drivers can
// schedule it on a clock of their own.
struct TickCmd {
  std::chrono::steady_clock::duration delay{};
  std::function<Msg(std::chrono::steady_clock::time_point)> fn;
  Msg operator()() const;
};
// The tick inside `cmd`, or nullptr when `cmd` is not a Tick.
const TickCmd* asTick(const Cmd& cmd);

// What the message-only commands store inside their Cmd, so that runtimes
// and test drivers deliver the message at once instead of starting work.
struct MessageCmd {
  Msg msg;
  Msg operator()() const { return msg; }
};
// The message inside `cmd`, or nullptr when `cmd` is work to start.
const MessageCmd* asMessage(const Cmd& cmd);

// Ends the program.
Cmd quit();

// Clears the screen; the next frame is drawn whole.
Cmd clearScreen();

// A command that delivers `msg` as it is.
Cmd send(Msg msg);

// Suspends the program as ctrl+z does in a shell: the terminal is restored,
// the process stops, and on resume the screen is drawn again.
Cmd suspend();

// A command may return an empty Msg (Msg{}) to deliver nothing.

}  // namespace otx::tea
