#pragma once
// What every wizard screen shares, held once: the key help and its toggled
// state, the step numbers, the help page on CTRL+H, and the frame of title,
// body and key help. A screen keeps one ScreenFrame, asks it to handle each
// message first, and handles what is left:
//
//   if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
//   ... the screen's own keys and data ...
//   return frame_.view(body);

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tea/cmd.h"
#include "tea/msg.h"
#include "ui/help.h"
#include "ui/viewport.h"
#include "wizard/data_store.h"
#include "wizard/toolkit/help_page.h"
#include "wizard/toolkit/key_map.h"

namespace otx::wizard {

// Asks a screen which keys it has: its frame answers with the key map.
struct AskKeysMsg {};
struct KeysMsg {
  KeyMap keys;
};

struct FrameOptions {
  std::string title;          // "Install - Disaster recovery"
  std::string helpPage;       // "disasterRecovery.md"; empty: no help page
  KeyMap keys;
  bool stepScreen = false;    // shows "Progress: N%" from the numbering keys
  bool saveToggleAtOnce = false;  // CTRL+K saves the key help state immediately
};

class ScreenFrame {
 public:
  explicit ScreenFrame(FrameOptions options);

  // The data request of a screen's init(): its own keys, the key help state
  // and, on step screens, the numbering.
  tea::Cmd request(std::vector<std::string> ownKeys) const;

  // The shared part of a message: a data answer's key help state and step
  // numbers (not used up: the screen reads its own keys too), the terminal
  // width, a question for the key map, and the keys every screen treats alike (while the help page
  // shows, the arrow and page keys scroll a page taller than the screen and any other key closes
  // it; CTRL+H opens it; CTRL+K flips the key help).
  // Returns the command when the message was used up, nullopt otherwise.
  std::optional<tea::Cmd> handle(const tea::Msg& msg);

  // CTRL+B and CTRL+E as step screens answer them: the screen's values saved,
  // then back one step or to the exit warning. nullopt for other messages;
  // `values` is called only when one of the two keys came.
  std::optional<tea::Cmd> leave(const tea::Msg& msg, const std::function<Values()>& values) const;

  // `own` with the key help state added: what a screen saves.
  Values save(Values own) const;

  // Fixed progress figures for the title (a screen that is no step of its
  // own: -1 and -1 show an interrupted run, 0 hides the progress).
  void setFigures(int step, int total) {
    step_ = step;
    total_ = total;
  }

  const KeyMap& keys() const { return options_.keys; }
  // For a screen whose keys change with what it shows.
  void setKeys(KeyMap keys) { options_.keys = std::move(keys); }
  bool matches(Control c, const tea::Msg& msg) const;

  // The help page while it shows, else the framed screen: title, body and
  // the key help (the fixed line of a line map, else the toggled forms).
  std::string view(const std::string& body) const;
  // The key help alone, as view() draws it.
  std::string keyHelp() const;

  // Rows the body has on the terminal: all but the title, its rule, the
  // blank line under them and the key help.
  int bodyRows() const;
  // Sizes a framed box of the body as tall as its content, up to the room
  // the body's texts above and below it leave (`above` ends where the box
  // starts, `below` starts where it ends); never under three rows.
  void fitBox(ui::Viewport& box, std::string_view above, std::string_view below) const;

 private:
  FrameOptions options_;
  ui::Help help_;
  std::optional<HelpPage> helpPage_;  // while it shows
  int step_ = 0;
  int total_ = 0;
};

}  // namespace otx::wizard
