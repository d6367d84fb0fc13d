#pragma once
// The wizard's root model. It holds the workflow being walked, the screen of
// the current step, a stack of overlay screens and the data store. It moves
// between screens when a screen sends a navigation message, answers data
// requests, merges saved values, and forwards every message to the screen on
// top. It knows nothing of installing or upgrading.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tea/model.h"
#include "wizard/data_store.h"
#include "wizard/toolkit/key_map.h"
#include "wizard/workflow.h"

namespace otx::wizard {

// The screens the engine builds itself, each time it needs one.
struct EntryScreens {
  std::function<tea::Model()> choice;       // install/upgrade choice
  std::function<tea::Model()> exitWarning;  // "are you sure you want to leave"
  std::function<tea::Model()> sessionList;  // previous sessions to resume
};

class MainModel {
 public:
  MainModel(std::shared_ptr<WorkflowTable> workflows, EntryScreens entry, Values store = {});

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  const Values& store() const { return store_; }
  // The name of the workflow being walked; empty before one was chosen.
  const std::string& workflowName() const { return workflow_.name; }
  int currentStepNumber() const { return currentStepNumber_; }
  std::size_t overlayCount() const { return subscreens_.size(); }
  const tea::Model& currentScreen() const { return currentScreen_; }

 private:
  tea::Cmd navigate(const tea::Msg& msg);
  tea::Cmd setWorkflow(const std::string& name);
  tea::Cmd nextScreen();
  tea::Cmd nextStage();
  tea::Cmd prevScreen();
  tea::Cmd prevStage();
  tea::Cmd goToScreen(const std::string& name);
  tea::Cmd goToWarningScreen();
  tea::Cmd pushOverlay(tea::Model overlay);
  bool warningShown() const;
  tea::Cmd returnToLoadSession();
  tea::Cmd show(const Step& step);
  tea::Cmd deliver(tea::Model& screen, const tea::Msg& msg);
  tea::Cmd enter(tea::Model& screen);
  Stage& stage();
  tea::Model& top();

  std::shared_ptr<WorkflowTable> workflows_;
  EntryScreens entry_;
  tea::Model lastKnownScreen_;
  Workflow workflow_;
  tea::Model currentScreen_;
  int currentStepNumber_ = 0;
  std::vector<tea::Model> subscreens_;
  Values store_;
  std::optional<tea::WindowSizeMsg> size_;
  KeyMap keys_;  // the keys every screen shares: CTRL+C
};

}  // namespace otx::wizard
