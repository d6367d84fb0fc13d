/*
 * Implements the frame that each wizard screen shares. handle() sees every message first and keeps
 * a fixed order. A store answer updates the toggle and the step numbers but still passes on to the
 * screen. A window size resizes the key help and the help page, and a question about the keys is
 * answered. After that, keys go to an open help page, then to the help key, then to the toggle
 * key. view(), bodyRows() and fitBox() all measure against keyHelp(), so the body's room shrinks
 * as the key help grows.
 */
#include "wizard/screen_frame.h"

#include <algorithm>
#include <utility>

#include "ui/text.h"

#include "wizard/messages.h"
#include "wizard/toolkit/help_menu.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

ScreenFrame::ScreenFrame(FrameOptions options)
    : options_(std::move(options)), help_(styleHelpMenu()) {}

tea::Cmd ScreenFrame::request(std::vector<std::string> ownKeys) const {
  // The toggle state is always asked for, and step screens also ask for the numbering that the
  // title's progress uses.
  ownKeys.push_back(kToggledControlsKey);
  if (options_.stepScreen) {
    ownKeys.push_back(kTotalStepsKey);
    ownKeys.push_back(kCurrentStepKey);
  }
  return getDataCmd(std::move(ownKeys));
}

std::optional<tea::Cmd> ScreenFrame::handle(const tea::Msg& msg) {
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto full = readBool(data->values, kToggledControlsKey)) help_.setShowAll(*full);
    if (options_.stepScreen) {
      // A missing number keeps the last value, so an answer without the numbering leaves the title
      // as it was.
      step_ = readInt(data->values, kCurrentStepKey).value_or(step_);
      total_ = readInt(data->values, kTotalStepsKey).value_or(total_);
    }
    return std::nullopt;
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    help_.setWidth(size->width);
    if (helpPage_) helpPage_->resize(size->width, size->height);
    // The empty command marks the size as used up, so the screen itself never receives it.
    return tea::Cmd{};
  }
  if (std::any_cast<AskKeysMsg>(&msg)) return tea::send(KeysMsg{options_.keys});
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (!key) return std::nullopt;
  if (helpPage_) {
    // While the page shows, every key is used up: a key the page does not scroll with closes it
    // and does nothing else.
    if (!helpPage_->scroll(*key)) helpPage_.reset();
    return tea::Cmd{};
  }
  // A screen without a help page leaves the help key to the screen.
  if (!options_.helpPage.empty() && options_.keys.matchesHelp(*key)) {
    helpPage_.emplace(options_.title, options_.helpPage);
    return tea::Cmd{};
  }
  if (options_.keys.matchesToggle(*key)) {
    help_.setShowAll(!help_.showAll());
    // With saveToggleAtOnce only the toggle is saved, because save({}) adds it to an empty set of
    // values.
    return options_.saveToggleAtOnce ? saveDataCmd(save({})) : tea::Cmd{};
  }
  return std::nullopt;
}

Values ScreenFrame::save(Values own) const {
  own[kToggledControlsKey] = help_.showAll();
  return own;
}

bool ScreenFrame::matches(Control c, const tea::Msg& msg) const {
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  return key && options_.keys.matches(c, *key);
}

std::string ScreenFrame::view(const std::string& body) const {
  if (helpPage_) return helpPage_->view(step_, total_);
  return printWithLayout(getTitle(options_.title, step_, total_), body, keyHelp());
}

std::string ScreenFrame::keyHelp() const {
  if (!options_.keys.fixedLine()) {
    return drawKeyHelp(help_, terminalHeight(), [this](const ui::Help& h) { return h.view(options_.keys); });
  }
  ui::Help line;
  line.setShortSeparator(options_.keys.lineSeparator);
  line.setWidth(help_.width());
  return drawKeyHelp(line, terminalHeight(),
                     [this](const ui::Help& h) { return h.shortHelpView(options_.keys.line); });
}

int ScreenFrame::bodyRows() const {
  // The title's line, its rule and the blank line under them.
  constexpr int kHeadRows = 3;
  // For example, a 30-row terminal with two rows of key help leaves 30 - 3 - 2 = 25 rows for the
  // body.
  return terminalHeight() - kHeadRows - ui::blockHeight(keyHelp());
}

void ScreenFrame::fitBox(ui::Viewport& box, std::string_view above, std::string_view below) const {
  // The rows a text takes around the box once wrapped: `above` ends on the
  // box's first row and `below` starts on its last.
  auto rowsOf = [](std::string_view text) { return ui::blockHeight(ui::wrap(text, terminalWidth())) - 1; };
  // These are the rows the box's border takes beyond its content: a height of 12 with a content
  // height of 10 gives 2.
  const int frameRows = std::max(box.height() - box.contentHeight(), 0);
  const int room = bodyRows() - rowsOf(above) - rowsOf(below);
  // With 2 frame rows and 20 rows of room, 40 content lines give min(42, 20) = 20 rows, and 0
  // lines give 2 rows, which the floor raises to 3.
  box.setHeight(std::max(std::min(box.totalLineCount() + frameRows, room), 3));
}

std::optional<tea::Cmd> ScreenFrame::leave(const tea::Msg& msg,
                                          const std::function<Values()>& values) const {
  // Both keys save the screen's values before moving, so coming back to the screen finds them
  // again.
  if (matches(Control::kBack, msg)) return saveThen(values(), prevScreenCmd());
  if (matches(Control::kExit, msg)) return saveThen(values(), goToWarningScreenCmd());
  return std::nullopt;
}

}  // namespace otx::wizard
