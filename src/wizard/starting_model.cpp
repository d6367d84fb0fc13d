// What a run starts from, apart from the terminal program that runs it.

#include <memory>
#include <utility>

#include "wizard/wizard.h"

namespace otx::wizard {

const Error kWizardFailedToStartUp("wizard failed to start up");

MainModel startingModel(const std::string& version, const std::string& logFile,
                        const WizardParts& parts) {
  auto workflows = std::make_shared<WorkflowTable>(buildWorkflows(parts.steps, parts.conditions));
  Values store{{kConfigKey, StringMap{{kConfigVersion, version}, {kConfigLogFile, logFile}}}};
  return MainModel(std::move(workflows), parts.entry, std::move(store));
}

}  // namespace otx::wizard
