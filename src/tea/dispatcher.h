#pragma once
// Dispatcher: what the runtime does with a message and with what update()
// returns. Batch, Sequence, Quit, ClearScreen, Suspend and model replacement
// are unpacked here, once, for the terminal program and for headless drivers
// alike; the runtime only says how a command is started, how the model is
// updated and replaced, and what the control requests do.
//
// A sequence runs its commands one after another: the next one starts after
// the message of the previous one was handled (an empty command or an empty
// message counts as handled at once).

#include <functional>
#include <memory>

#include "tea/cmd.h"
#include "tea/model.h"
#include "tea/msg.h"

namespace otx::tea {

// A sequence in progress. Opaque to runtimes: they carry it from start() back
// to finished().
struct SequenceState;
using SequenceRef = std::shared_ptr<SequenceState>;

class Dispatcher {
 public:
  struct Hooks {
    // Starts a non-empty command (a Tick included); its message must come
    // back through finished(msg, seq), on the thread that owns the model.
    std::function<void(Cmd cmd, SequenceRef seq)> start;
    // Hands a message to the model.
    std::function<Next(const Msg& msg)> update;
    // Puts a replacement model in place (it was moved out of a Next).
    std::function<void(std::unique_ptr<Model> model)> replace;
    // Sees a message before the filter; returns true when it took it
    // (ctrl+z turned into a suspension). Optional.
    std::function<bool(const Msg& msg)> intercept;
    // Sees every message before the model, control requests included;
    // returns the message to deliver or an empty one to drop it. Optional.
    std::function<Msg(Msg msg)> filter;
    // Control requests. Optional: a missing hook ignores the request.
    std::function<void()> quit;
    std::function<void()> clearScreen;
    std::function<void()> suspend;
  };

  explicit Dispatcher(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Routes a message: unpacks Batch and Sequence, answers control requests,
  // and delivers the rest to the model.
  void handle(Msg msg);
  // Runs a command returned by update() or init(); part of `seq` when given.
  void run(Cmd cmd, const SequenceRef& seq = nullptr);
  // The message of a command started through Hooks::start has arrived.
  void finished(Msg msg, const SequenceRef& seq);

 private:
  void advance(const SequenceRef& seq);
  Hooks hooks_;
};

}  // namespace otx::tea
