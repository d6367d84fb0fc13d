#include "wizard/screen_frame.h"

#include <utility>

#include "wizard/messages.h"
#include "wizard/toolkit/help_menu.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

ScreenFrame::ScreenFrame(FrameOptions options)
    : options_(std::move(options)), help_(styleHelpMenu()) {}

tea::Cmd ScreenFrame::request(std::vector<std::string> ownKeys) const {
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
      step_ = readInt(data->values, kCurrentStepKey).value_or(step_);
      total_ = readInt(data->values, kTotalStepsKey).value_or(total_);
    }
    return std::nullopt;
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    help_.setWidth(size->width);
    if (helpPage_) helpPage_->resize(size->width, size->height);
    return tea::Cmd{};
  }
  if (std::any_cast<AskKeysMsg>(&msg)) return tea::send(KeysMsg{options_.keys});
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (!key) return std::nullopt;
  if (helpPage_) {
    if (!helpPage_->scroll(*key)) helpPage_.reset();
    return tea::Cmd{};
  }
  if (!options_.helpPage.empty() && options_.keys.matchesHelp(*key)) {
    helpPage_.emplace(options_.title, options_.helpPage);
    return tea::Cmd{};
  }
  if (options_.keys.matchesToggle(*key)) {
    help_.setShowAll(!help_.showAll());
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
  if (!options_.keys.fixedLine()) return help_.view(options_.keys);
  ui::Help line;
  line.setShortSeparator(options_.keys.lineSeparator);
  line.setWidth(help_.width());
  line.setWrap(true);
  return line.shortHelpView(options_.keys.line);
}

std::optional<tea::Cmd> ScreenFrame::leave(const tea::Msg& msg,
                                          const std::function<Values()>& values) const {
  if (matches(Control::kBack, msg)) return saveThen(values(), prevScreenCmd());
  if (matches(Control::kExit, msg)) return saveThen(values(), goToWarningScreenCmd());
  return std::nullopt;
}

}  // namespace otx::wizard
