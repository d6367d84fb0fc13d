#include "wizard/screens/sizing/disaster_recovery.h"

#include "wizard/messages.h"

namespace otx::wizard {
namespace {

const char* const kKey = "disaster_recovery_enabled";

}  // namespace

DisasterRecovery::DisasterRecovery()
    : frame_({.title = "Install - Disaster recovery",
              .helpPage = "disasterRecovery.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      choices_({"Yes, I would like to set up disaster recovery.",
                "No, I do not want to set up disaster recovery at this time."}) {}

tea::Cmd DisasterRecovery::init() { return frame_.request({kKey}); }

// The answer decides which host steps follow: it is saved before moving on.
tea::Next DisasterRecovery::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto on = readBool(data->values, kKey)) choices_.select(*on ? 0 : 1);
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  for (auto [control, move] : {std::pair{Control::kContinue, &nextScreenCmd},
                               std::pair{Control::kBack, &prevScreenCmd},
                               std::pair{Control::kExit, &goToWarningScreenCmd}}) {
    if (frame_.matches(control, msg)) return tea::stay(saveThen(dataToSave(), move()));
  }
  return tea::stay();
}

Values DisasterRecovery::dataToSave() const { return frame_.save({{kKey, choices_.selected() == 0}}); }

std::string DisasterRecovery::view() const {
  return frame_.view(
      "You can set up disaster recovery to help ensure your systems can fail over to a replica of "
      "your primary server.\n\nDo you want to set up disaster recovery for this QX installation?\n\n" +
      choices_.view());
}

}  // namespace otx::wizard
