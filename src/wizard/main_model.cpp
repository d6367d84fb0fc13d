#include "wizard/main_model.h"

#include <algorithm>
#include <utility>

#include "wizard/messages.h"
#include "wizard/screens/entry/exit_warning.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {

MainModel::MainModel(std::shared_ptr<WorkflowTable> workflows, EntryScreens entry, Values store)
    : workflows_(std::move(workflows)),
      entry_(std::move(entry)),
      lastKnownScreen_(entry_.choice()),
      currentScreen_(lastKnownScreen_),
      store_(std::move(store)),
      keys_(createKeyMap({}).withHidden({Control::kInterrupt})) {}

// The first screen asks for its data when the wizard starts; the store holds
// only "config" then, so the screen shows its defaults.
tea::Cmd MainModel::init() { return currentScreen_.init(); }

tea::Next MainModel::update(const tea::Msg& msg) {
  // Every screen keeps the terminal's size, not only the one on top, so a
  // resize while an overlay is open still reaches the step underneath.
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    size_ = *size;
    noteTerminalSize(size->width, size->height);  // what layouts draw for
    std::vector<tea::Cmd> cmds{deliver(currentScreen_, msg)};
    for (auto& s : subscreens_) cmds.push_back(deliver(s, msg));
    return tea::stay(tea::batch(std::move(cmds)));
  }
  // CTRL+C is never lost on a full-screen program: it asks through the exit
  // warning, and a second CTRL+C there leaves (the record is written on the way out).
  if (auto* key = std::any_cast<tea::KeyMsg>(&msg); key && keys_.matches(Control::kInterrupt, *key)) {
    return tea::stay(warningShown() ? tea::quit() : goToWarningScreen());
  }
  tea::Cmd own = navigate(msg);
  tea::Cmd forwarded = deliver(top(), msg);
  return tea::stay(tea::batch({std::move(own), std::move(forwarded)}));
}

tea::Cmd MainModel::deliver(tea::Model& screen, const tea::Msg& msg) {
  tea::Next next = screen.update(msg);
  if (next.replacement) screen = std::move(*next.replacement);
  return std::move(next.cmd);
}

// A screen taken from a step record or built just now has not seen the
// terminal's size yet: it gets the last one before anything else.
tea::Cmd MainModel::enter(tea::Model& screen) {
  tea::Cmd sized = size_ ? deliver(screen, *size_) : tea::Cmd{};
  return tea::batch({std::move(sized), screen.init()});
}

std::string MainModel::view() const {
  return subscreens_.empty() ? currentScreen_.view() : subscreens_.back().view();
}

tea::Cmd MainModel::navigate(const tea::Msg& msg) {
  if (auto* m = std::any_cast<SetWorkflowMsg>(&msg)) return setWorkflow(m->workflow);
  if (std::any_cast<NextScreenMsg>(&msg)) return nextScreen();
  if (std::any_cast<PrevScreenMsg>(&msg)) return prevScreen();
  if (auto* m = std::any_cast<GoToScreenMsg>(&msg)) return goToScreen(m->screenName);
  if (auto* m = std::any_cast<GotoSubscreenMsg>(&msg)) return pushOverlay(m->subscreen);
  if (std::any_cast<ExitSubscreensMsg>(&msg)) {
    subscreens_.clear();
    return currentScreen_.init();
  }
  if (std::any_cast<GoToWarningScreenMsg>(&msg)) return goToWarningScreen();
  if (std::any_cast<ReturnToLoadSessionMsg>(&msg)) return returnToLoadSession();
  if (auto* m = std::any_cast<GetDataMsg>(&msg)) return receiveDataCmd(pick(store_, m->keys));
  if (auto* m = std::any_cast<SaveDataMsg>(&msg)) {
    for (const auto& [k, v] : m->values) store_[k] = v;
    return {};
  }
  if (std::any_cast<ClearDataMsg>(&msg)) store_ = clearedStore(store_);
  return {};
}

// Only the names of the table start a workflow: anything else (an empty name
// from a record written before a workflow was chosen, say) is ignored, as is a
// workflow that has no step yet.
tea::Cmd MainModel::setWorkflow(const std::string& name) {
  auto it = workflows_->find(name);
  if (it == workflows_->end() || it->second.empty()) return {};
  numberSteps(it->second);
  workflow_ = it->second;
  workflow_.index = 0;
  stage().index = 0;
  store_[kTotalStepsKey] = workflow_.totalSteps;
  return show(stage().steps.front());
}

tea::Cmd MainModel::nextScreen() {
  if (workflow_.empty()) return {};
  Stage& s = stage();
  for (;;) {
    const int count = static_cast<int>(s.steps.size());
    s.index = std::min(s.index + 1, count);  // never further than one past the end
    if (s.index == count) return nextStage();
    if (s.steps[s.index].shown(store_)) return show(s.steps[s.index]);
  }
}

// Past the last stage nothing changes, and the last stage stays one past its
// last step, so going back shows that step again.
tea::Cmd MainModel::nextStage() {
  if (workflow_.index + 1 >= static_cast<int>(workflow_.stages->size())) return {};
  ++workflow_.index;
  stage().index = -1;
  return nextScreen();
}

tea::Cmd MainModel::prevScreen() {
  if (subscreens_.size() == 1) {
    subscreens_.clear();
    return currentScreen_.init();
  }
  if (subscreens_.size() > 1) {
    subscreens_.pop_back();
    return subscreens_.back().init();
  }
  if (workflow_.empty()) return {};
  Stage& s = stage();
  for (;;) {
    --s.index;
    if (s.index < 0) return prevStage();
    if (s.steps[s.index].shown(store_)) return show(s.steps[s.index]);
  }
}

tea::Cmd MainModel::prevStage() {
  if (workflow_.index <= 0) {
    currentScreen_ = lastKnownScreen_;
    return enter(currentScreen_);
  }
  --workflow_.index;
  Stage& s = stage();
  s.index = static_cast<int>(s.steps.size()) - 1;
  return show(s.steps.back());
}

tea::Cmd MainModel::goToScreen(const std::string& name) {
  if (workflow_.empty() || name.empty()) return {};
  auto& stages = *workflow_.stages;
  for (std::size_t si = 0; si < stages.size(); ++si) {
    auto& steps = stages[si].steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].name != name) continue;
      workflow_.index = static_cast<int>(si);
      stages[si].index = static_cast<int>(i);
      return show(steps[i]);
    }
  }
  return {};
}

// An overlay a screen asks for while the exit warning is open (a run's
// outcome arriving just after CTRL+C) goes under the warning: the warning
// keeps the keys, so a second CTRL+C still leaves, and the overlay is shown,
// and asks for its data, once the operator chooses to stay.
tea::Cmd MainModel::pushOverlay(tea::Model overlay) {
  if (warningShown()) {
    subscreens_.insert(subscreens_.end() - 1, std::move(overlay));
    return size_ ? deliver(subscreens_[subscreens_.size() - 2], *size_) : tea::Cmd{};
  }
  subscreens_.push_back(std::move(overlay));
  return enter(subscreens_.back());
}

bool MainModel::warningShown() const { return !subscreens_.empty() && subscreens_.back().as<ExitWarning>(); }

// The warning's own init is not run: the step underneath asks for its data,
// which the warning ignores, and asks again when the warning closes.
tea::Cmd MainModel::goToWarningScreen() {
  subscreens_.push_back(entry_.exitWarning());
  tea::Cmd sized = size_ ? deliver(subscreens_.back(), *size_) : tea::Cmd{};
  return tea::batch({std::move(sized), currentScreen_.init()});
}

tea::Cmd MainModel::returnToLoadSession() {
  subscreens_.clear();
  lastKnownScreen_ = entry_.choice();
  currentScreen_ = lastKnownScreen_;
  subscreens_.push_back(entry_.sessionList());
  tea::Cmd sized = size_ ? deliver(subscreens_.back(), *size_) : tea::Cmd{};
  return tea::batch({std::move(sized), enter(currentScreen_)});
}

tea::Cmd MainModel::show(const Step& step) {
  currentScreen_ = step.screen;
  currentStepNumber_ = step.stepNumber;
  store_[kCurrentStepKey] = currentStepNumber_;
  return enter(currentScreen_);
}

Stage& MainModel::stage() { return (*workflow_.stages)[workflow_.index]; }

tea::Model& MainModel::top() { return subscreens_.empty() ? currentScreen_ : subscreens_.back(); }

}  // namespace otx::wizard
