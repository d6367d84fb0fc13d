#include "wizard/screens/sizing/disaster_recovery.h"

namespace otx::wizard {
// The answer decides which host steps follow: it is saved before moving on.
DisasterRecovery::DisasterRecovery()
    : ChoiceScreen({
          .frame = {.title = "Install - Disaster recovery",
                    .helpPage = "disasterRecovery.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
                    .stepScreen = true},
          .rows = {"Yes, I would like to set up disaster recovery.",
                   "No, I do not want to set up disaster recovery at this time."},
          .body = questionThenList(
              "You can set up disaster recovery to help ensure your systems can fail over to a replica of "
              "your primary server.\n\nDo you want to set up disaster recovery for this QX installation?\n\n"),
          .storeKeys = {kDisasterRecoveryEnabledKey},
          .storedRow = storedYesNo(kDisasterRecoveryEnabledKey),
          .answer = yesNoAnswer(kDisasterRecoveryEnabledKey),
      }) {}

}  // namespace otx::wizard
