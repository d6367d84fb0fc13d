/*
 * Builds a Workflow from its stages and numbers its steps; numbers are written through the shared
 * stage list, so every copy of the Workflow sees them.
 */
#include "wizard/workflow.h"

#include <algorithm>
#include <utility>

namespace otx::wizard {

Workflow makeWorkflow(std::string name, std::vector<Stage> stages) {
  std::erase_if(stages, [](const Stage& s) { return s.steps.empty(); });
  Workflow w;
  for (const auto& stage : stages) {
    w.totalSteps += static_cast<int>(std::ranges::count_if(
        stage.steps, [](const Step& s) { return !s.excludedFromStepCount; }));
  }
  w.stages = std::make_shared<std::vector<Stage>>(std::move(stages));
  w.name = std::move(name);
  return w;
}

void numberSteps(Workflow& workflow) {
  if (!workflow.stages) return;
  int counter = 1;
  for (auto& stage : *workflow.stages) {
    for (std::size_t i = 0; i < stage.steps.size(); ++i) {
      stage.steps[i].totalSteps = workflow.totalSteps;
      stage.steps[i].stepNumber = counter;
      // Example: steps A, B (excluded), C get A 1, B 1, C 2, and the next stage starts at 3.
      if (i + 1 < stage.steps.size() && !stage.steps[i + 1].excludedFromStepCount) ++counter;
    }
    ++counter;
  }
}

}  // namespace otx::wizard
