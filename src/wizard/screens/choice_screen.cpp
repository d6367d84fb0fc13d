/*
 * Implements the question-and-answers screen from a ChoiceSetup. The helpers at the top build
 * common pieces of a setup. Each message goes through ChoiceScreen's ScreenFrame first, then the
 * store's answer, the list, the page keys and the ways out. The setup is held as a shared pointer
 * to a const value, so copies of a screen share one unchanged setup. view() draws the list and
 * hands it to the setup's body. fitted() then finds that list inside the body to decide whether
 * the text above it needs a scrolling box.
 */
#include "wizard/screens/choice_screen.h"

#include <utility>

#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/help.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

std::function<std::string(const std::string&, int, const Values&)> questionThenList(std::string question) {
  return [question = std::move(question)](const std::string& list, int, const Values&) { return question + list; };
}

std::function<std::optional<int>(const Values&)> storedYesNo(std::string key) {
  return [key = std::move(key)](const Values& values) -> std::optional<int> {
    // A stored true highlights row 0 and false highlights row 1; with no boolean under the key,
    // the highlight stays where it is.
    if (auto yes = readBool(values, key)) return *yes ? 0 : 1;
    return std::nullopt;
  };
}

std::function<Values(int)> yesNoAnswer(std::string key) {
  // Every row other than 0 saves false.
  return [key = std::move(key)](int row) { return Values{{key, row == 0}}; };
}

namespace {

int rowsOf(std::string_view text, int width) { return ui::blockHeight(ui::wrap(text, width)); }

}  // namespace

// The page keys are matched without being drawn in the key help: they only
// move anything while the text is boxed, and the line under the box names them.
ChoiceScreen::ChoiceScreen(ChoiceSetup setup)
    : setup_(std::make_shared<const ChoiceSetup>(std::move(setup))),
      frame_([this] {
        // This reads setup_, which is declared before frame_ and so is already built. The page
        // keys are hidden from the key help but are still matched.
        FrameOptions frame = setup_->frame;
        frame.keys = frame.keys.withHidden({Control::kScroll});
        return frame;
      }()),
      choices_(setup_->rows) {}

tea::Cmd ChoiceScreen::init() {
  // Each part may be an empty command, since an overlay may ask nothing of the store and the clear
  // is optional.
  return tea::batch({setup_->clearsOnInit ? tea::clearScreen() : tea::Cmd{},
                     setup_->asksStore ? frame_.request(setup_->storeKeys) : tea::Cmd{}});
}

tea::Next ChoiceScreen::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // These values are kept for body(), which receives them on every draw.
    stored_ = data->values;
    if (setup_->storedRow) {
      if (auto row = setup_->storedRow(stored_)) choices_.select(*row);
    }
    return tea::stay(setup_->clearsOnData ? tea::clearScreen() : tea::Cmd{});
  }
  // A message the list uses stops here, before the page, continue and leave keys are tested.
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kScroll, msg)) {
    // The arrows went to the answers above; the page keys scroll the text.
    if (boxed_) text_.update(msg);
    return tea::stay();
  }
  if (frame_.matches(Control::kContinue, msg)) {
    if (setup_->choose) return tea::stay(setup_->choose(choices_.selected(), saved()));
    return tea::stay(saveThen(saved(), nextScreenCmd()));
  }
  if (setup_->back && frame_.matches(Control::kBack, msg)) return tea::stay(setup_->back(saved()));
  if (setup_->exit && frame_.matches(Control::kExit, msg)) return tea::stay(setup_->exit(saved()));
  // The setup's own back and exit handlers come first, and the frame's default way out applies
  // only where they are unset.
  if (auto left = frame_.leave(msg, [this] { return saved(); })) return tea::stay(std::move(*left));
  return tea::stay();
}

Values ChoiceScreen::saved() const {
  return frame_.save(setup_->answer ? setup_->answer(choices_.selected()) : Values{});
}

std::string ChoiceScreen::view() const {
  const std::string list = choices_.view();
  return frame_.view(fitted(setup_->body(list, choices_.selected(), stored_), list));
}

std::string ChoiceScreen::fitted(const std::string& body, const std::string& list) const {
  // This flag is reset on every draw, and update() reads it to decide whether the page keys scroll
  // anything.
  boxed_ = false;
  const int width = terminalWidth();
  const int room = frame_.bodyRows();
  const std::size_t at = body.find(list);
  // The whole body is returned when it fits, when there is no list, or when the list text is not
  // found in it.
  if (list.empty() || at == std::string::npos || rowsOf(body, width) <= room) return body;
  // The blank lines between the text and the answers give way to the line
  // that names the page keys.
  std::string head = body.substr(0, at);
  while (!head.empty() && head.back() == '\n') head.pop_back();
  const std::string tail = body.substr(at);
  // For example, 25 rows of room and a 6-row tail give a box of 25 - 6 - 1 = 18 rows, with one row
  // left for the paging line.
  const int boxRows = room - rowsOf(tail, width) - 1;
  // With no text above the list, or a box under two rows, the body is left whole and unboxed.
  if (head.empty() || boxRows < 2) return body;
  boxed_ = true;
  // One column is kept free for the scroll bar, and the text is wrapped to that narrower width so
  // each line fits the box.
  text_.setSize(width - 1, boxRows);
  text_.setContent(ui::wrap(head, width - 1));
  ui::Help paging;
  paging.setWidth(width);
  return ui::addScrollBar(text_) + "\n" + paging.shortHelpView({textPagingBinding()}) + "\n" + tail;
}

}  // namespace otx::wizard
