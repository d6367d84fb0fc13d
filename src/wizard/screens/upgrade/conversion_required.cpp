/*
 * Builds the conversion question on the shared choice screen. Its body lists the stored
 * infrastructure components without the version line, then the question and the answer rows. Row 0
 * saves the values read under storeKeys and goes to the next screen. Row 1 quits without saving.
 * Back restarts the upgrade workflow at its SSH access step.
 */
#include "wizard/screens/upgrade/conversion_required.h"

#include "wizard/messages.h"
#include "wizard/screens/upgrade/installation_text.h"
#include "wizard/workflow.h"

namespace otx::wizard {

tea::Cmd backToSshAccessCmd() {
  // Sequenced rather than batched, so the screen change comes after the workflow switch and lands
  // in the upgrade workflow.
  return tea::sequence({setWorkflowCmd(kUpgradeWorkflow), goToScreenCmd(kSshAccessStepName)});
}

// Declining needs no warning: nothing was changed yet, and the session record
// is written on the way out.
ConversionRequired::ConversionRequired()
    : ChoiceScreen({
          .frame = {.title = "Upgrade - Installation conversion required",
                    .helpPage = "convertUpgrade.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
                    .stepScreen = true},
          .rows = {"Yes, show me the required changes, so I can decide whether to run the conversion.",
                   "No, I want to exit the upgrade process."},
          .body =
              [](const std::string& list, int, const Values& stored) {
                // The answer rows arrive already drawn as list, and stored holds the values read
                // for storeKeys. The component list leaves out the version line, so only hosts and
                // compilers show here.
                return "Current installation details were retrieved successfully.\n\n"
                       "Your installation includes the following QX infrastructure components:\n" +
                       installationComponents(stored, VersionLine::kLeftOut) +
                       "\nYour current installation is not compatible with this upgrade management tool. However, "
                       "you can automatically convert your QX installation for compatibility, and then proceed to "
                       "upgrade.\n\nWould you like to convert your QX installation?\n\n" +
                       list;
              },
          .storeKeys = {kPrimaryHostKey, kReplicaHostKey, kCompilerHostsKey, kPrimaryPostgresqlHostKey,
                        kReplicaPostgresqlHostKey},
          .clearsOnData = true,
          .choose = [](int row, Values saved) { return row == 1 ? tea::quit() : saveThen(std::move(saved), nextScreenCmd()); },
          .back = [](const Values&) { return backToSshAccessCmd(); },
      }) {}

}  // namespace otx::wizard
