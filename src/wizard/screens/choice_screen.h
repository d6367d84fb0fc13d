#pragma once
// The screen kind that asks one question and offers a list of answers, one
// of them highlighted: the download mode, the SSH access choice, disaster
// recovery, managing nodes, the conversion and retry questions, the first
// choice and the exit warning. A screen of this kind is its setup: the frame,
// the rows, the text around them, what the stored values highlight, what the
// answer saves and where each way out leads.
//
//   class DisasterRecovery : public ChoiceScreen {
//    public:
//     DisasterRecovery();  // ChoiceScreen({.frame = ..., .rows = ..., ...})
//   };
//
// Each screen keeps a class of its own (deriving from this one) so the model
// holding it can still tell which screen it is.
//
// The order of a message is fixed: the frame's shared keys, the store's
// answer, the list's moves, then ENTER, CTRL+B and CTRL+E as the setup says.
//
// The answers always show. When the screen's text is taller than the room
// (a long list of discovered hosts on a short terminal), the text above the
// answers goes in a box with a scroll bar that PGUP and PGDN move, and a line
// under it says so.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

struct ChoiceSetup {
  FrameOptions frame{};
  std::vector<std::string> rows{};
  // The screen's text, given the list as drawn, the highlighted row and the
  // values the store answered with (empty before its answer).
  std::function<std::string(const std::string& list, int row, const Values& stored)> body{};

  // The store keys asked for on init, besides the frame's own.
  std::vector<std::string> storeKeys{};
  // Whether init asks the store at all (an overlay of its own may not).
  bool asksStore = true;
  // Whether init and the store's answer clear the screen first.
  bool clearsOnInit = false;
  bool clearsOnData = false;
  // The row the stored values highlight; nullopt leaves the highlight.
  std::function<std::optional<int>(const Values&)> storedRow{};

  // The screen's own values for the highlighted row; none when unset.
  std::function<Values(int row)> answer{};
  // ENTER, given the row and what the screen saves (its answer with the key
  // help state). Unset: saved, then the next step.
  std::function<tea::Cmd(int row, Values saved)> choose{};
  // CTRL+B and CTRL+E, when the frame offers them, given what the screen
  // saves. Unset: saved, then back one step or to the exit warning.
  std::function<tea::Cmd(Values saved)> back{};
  std::function<tea::Cmd(Values saved)> exit{};
};

// A body that is the question followed by the list.
std::function<std::string(const std::string&, int, const Values&)> questionThenList(std::string question);

// A yes-or-no question whose answer is stored as a boolean under `key`, the
// first row meaning yes: the row a stored answer highlights, and what a row saves.
std::function<std::optional<int>(const Values&)> storedYesNo(std::string key);
std::function<Values(int)> yesNoAnswer(std::string key);

class ChoiceScreen {
 public:
  explicit ChoiceScreen(ChoiceSetup setup);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  int selected() const { return choices_.selected(); }

 private:
  Values saved() const;
  // The body as drawn: whole when it fits, else with its text in the box.
  std::string fitted(const std::string& body, const std::string& list) const;

  std::shared_ptr<const ChoiceSetup> setup_;
  ScreenFrame frame_;
  ui::SelectionList choices_;
  Values stored_;
  mutable ui::Viewport text_;  // sized and filled as the screen is drawn
  mutable bool boxed_ = false;
};

}  // namespace otx::wizard
