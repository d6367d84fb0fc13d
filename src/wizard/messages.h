#pragma once
// The only vocabulary between the wizard's screens and its main model:
// navigation and overlay requests, workflow selection and the data-store
// exchange. Every message has a command constructor, so a screen returns it
// from init() or update() alone, in a batch or in an ordered sequence.
//
// Every message reaches the main model first and is then forwarded, as it is,
// to the screen on top: a screen also sees navigation messages and data
// answers meant for whichever screen is on top at that moment.

#include <string>
#include <vector>

#include "tea/cmd.h"
#include "tea/model.h"
#include "wizard/data_store.h"

namespace otx::wizard {

// Advance to the next step whose condition holds.
struct NextScreenMsg {};
// Close the top overlay, or go back to the previous step whose condition holds.
struct PrevScreenMsg {};
// Jump to the workflow step with this name.
struct GoToScreenMsg {
  std::string screenName;
};
// Push this screen as an overlay above the current step.
struct GotoSubscreenMsg {
  tea::Model subscreen;
};
// Remove all overlays.
struct ExitSubscreensMsg {};
// Push the exit warning overlay.
struct GoToWarningScreenMsg {};
// Back to the install/upgrade choice screen with the session list on top.
struct ReturnToLoadSessionMsg {};
// Start the workflow with this name ("qxInstall" or "qxUpgrade").
struct SetWorkflowMsg {
  std::string workflow;
};
// Merge these values into the data store.
struct SaveDataMsg {
  Values values;
};
// Ask for the values of these keys.
struct GetDataMsg {
  std::vector<std::string> keys;
};
// The answer to GetDataMsg: the requested keys that exist, with their values.
struct ReceiveDataMsg {
  Values values;
};
// Empty the store except the key-help state and "config".
struct ClearDataMsg {};

tea::Cmd nextScreenCmd();
tea::Cmd prevScreenCmd();
tea::Cmd goToWarningScreenCmd();
tea::Cmd returnToLoadSessionCmd();
tea::Cmd exitSubscreensCmd();
tea::Cmd clearDataCmd();
tea::Cmd goToScreenCmd(std::string stepName);
tea::Cmd gotoSubscreenCmd(tea::Model screen);
tea::Cmd setWorkflowCmd(std::string workflow);
tea::Cmd getDataCmd(std::vector<std::string> keys);
tea::Cmd saveDataCmd(Values values);
// Saves `values`, then runs `then` once the store holds them: navigation
// after a save must see the saved answers (step conditions read them).
tea::Cmd saveThen(Values values, tea::Cmd then);
tea::Cmd receiveDataCmd(Values values);

}  // namespace otx::wizard
