#pragma once
// A workflow is the fixed path of screens the wizard walks for one job: a list
// of stages, each a list of steps. A step is one screen plus an optional
// condition, evaluated on the data store when navigation reaches the step.
//
// A Workflow is a small value whose stage list is shared: the main model's
// copy and the workflow table see the same stages, so positions (`index`) and
// computed step numbers written during navigation live in the shared records.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tea/model.h"
#include "wizard/data_store.h"

namespace otx::wizard {

// Decides at navigation time whether a step is shown; absent means always.
using Condition = std::function<bool(const Values&)>;

struct Step {
  Condition condition{};
  tea::Model screen;  // the instance built at start; each visit copies it
  int stepNumber = 0;
  int totalSteps = 0;
  bool excludedFromStepCount = false;  // sub-steps share the number before them
  std::string name{};                  // target of GoToScreenMsg; mostly empty

  bool shown(const Values& store) const { return !condition || condition(store); }
};

struct Stage {
  std::vector<Step> steps;
  int index = -1;  // position of the current step; -1 before the first
};

struct Workflow {
  std::shared_ptr<std::vector<Stage>> stages;
  int index = 0;  // the current stage
  int totalSteps = 0;
  std::string name;

  bool empty() const { return !stages || stages->empty(); }
};

inline constexpr const char* kInstallWorkflow = "qxInstall";
inline constexpr const char* kUpgradeWorkflow = "qxUpgrade";

using WorkflowTable = std::map<std::string, Workflow>;

// A workflow over `stages` (stages without steps are dropped) with its total:
// the number of steps not excluded from the count.
Workflow makeWorkflow(std::string name, std::vector<Stage> stages);

// Numbers the steps: a counter starts at 1; each step takes the counter and
// the workflow's total; the counter goes up before each further step of the
// stage that is counted, and once after the last step of every stage.
void numberSteps(Workflow& workflow);

}  // namespace otx::wizard
