#pragma once
// Program: runs a model. One event-loop thread (the caller of run()) owns the
// model; input is read on its own thread; commands run on worker threads and
// come back only as messages. Other threads reach the program only through
// send(), or through a ProgramHandle that stays safe to use after the program
// has ended.
//
// The loop sleeps until input, a message or a tick is due: nothing wakes it
// when nothing happens. A frame is written as soon as an update changed the
// view; messages that arrive together are handled before one frame is drawn.
// Frames cost credits that come back at `maxFps` a second (a burst of
// maxFps/8 is allowed), so a lone key is drawn at once and a flood of updates
// is held to `maxFps`.
//
// Signals (when a terminal is in use): SIGINT, SIGTERM and SIGHUP restore the
// terminal and end the process by the same signal (status 128 + n);
// subscribers of platform::subscribeSignals registered later run first. The
// end of the input (or a read error) counts as SIGHUP. Other signals whose
// default action ends the process restore the terminal from the signal
// handler and then end it. A restore never waits long on a write that a
// terminal reading nothing holds up. SIGWINCH sends a WindowSizeMsg when the
// size changed; ctrl+z (or SIGTSTP) restores the terminal and stops the
// process group, as a shell job; on resume the screen is drawn again and the
// model gets a ResumeMsg.

#include <chrono>
#include <functional>
#include <memory>

#include "base/error.h"
#include "tea/cmd.h"
#include "tea/model.h"
#include "tea/msg.h"
#include "tea/renderer.h"

namespace otx::tea {

// Sees every message before the model does (quit requests included) and
// returns the message to deliver: the same one, another one, or an empty Msg
// to drop it. Runs on the event-loop thread.
using MessageFilter = std::function<Msg(const Model& model, Msg msg)>;

struct ProgramOptions {
  // Full-screen: draw on the alternate screen and give the main screen back on
  // exit. Otherwise the program draws inline below the cursor.
  bool altScreen = false;
  MessageFilter filter;
  // File descriptors to read keys from and to draw on. When the input is a
  // terminal it is put in raw mode for the run. A negative input reads nothing.
  // Input that is not a terminal while the output is one (a redirected
  // standard input) is replaced by the controlling terminal. Output that is
  // not a terminal is refused (frames never go into a pipe or file) unless a
  // renderer is given. A terminal that cannot place the cursor (TERM=dumb) is
  // refused.
  int inputFd = 0;
  int outputFd = 1;
  // Replaces the terminal renderer (e.g. NullRenderer for headless runs).
  std::unique_ptr<Renderer> renderer;
  // Restores the terminal and ends the process on SIGINT, SIGTERM and SIGHUP,
  // and watches SIGWINCH, SIGTSTP and SIGCONT (only when a terminal is in use).
  bool handleSignals = true;
  // ctrl+z suspends the program instead of reaching the model as "ctrl+z".
  bool suspendOnCtrlZ = true;
  // Upper bound of frames per second.
  int maxFps = 120;
  // The size reported when the output is not a terminal and a renderer is
  // given (0 = unknown: no WindowSizeMsg is sent at start).
  int fallbackWidth = 0;
  int fallbackHeight = 0;
};

// A copyable way to reach a program from other threads. Messages sent after
// the program ended are dropped.
class ProgramHandle {
 public:
  ProgramHandle() = default;
  void send(Msg msg) const;
  void quit() const;
  // True while the program runs (between run() starting and ending).
  bool running() const;

 private:
  friend class Program;
  struct Shared;
  explicit ProgramHandle(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}
  std::shared_ptr<Shared> shared_;
};

class Program {
 public:
  explicit Program(Model model, ProgramOptions options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs until a quit command, quit() or a fatal fault (a model or command that
  // throws). The terminal is restored on every way out. Returns the final model.
  // Commands still blocked at the end are abandoned on their worker threads
  // (detached; they never keep the process alive), and their messages dropped.
  Result<Model> run();

  // Thread-safe; may be called before run() (delivered once it starts).
  void send(Msg msg);
  void quit();
  ProgramHandle handle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace otx::tea
