/*
 * Wraps each wizard message in a command that delivers it unchanged through tea::send, so a screen
 * can return navigation, workflow or data-store requests from init() or update().
 */
#include "wizard/messages.h"

#include <utility>

namespace otx::wizard {

tea::Cmd nextScreenCmd() { return tea::send(NextScreenMsg{}); }
tea::Cmd prevScreenCmd() { return tea::send(PrevScreenMsg{}); }
tea::Cmd goToWarningScreenCmd() { return tea::send(GoToWarningScreenMsg{}); }
tea::Cmd returnToLoadSessionCmd() { return tea::send(ReturnToLoadSessionMsg{}); }
tea::Cmd exitSubscreensCmd() { return tea::send(ExitSubscreensMsg{}); }
tea::Cmd clearDataCmd() { return tea::send(ClearDataMsg{}); }
// The argument is taken by value and moved into the message, so the command carries its own text
// and callers may pass temporaries.
tea::Cmd goToScreenCmd(std::string stepName) { return tea::send(GoToScreenMsg{std::move(stepName)}); }
tea::Cmd gotoSubscreenCmd(tea::Model screen) { return tea::send(GotoSubscreenMsg{std::move(screen)}); }
tea::Cmd setWorkflowCmd(std::string workflow) { return tea::send(SetWorkflowMsg{std::move(workflow)}); }
tea::Cmd getDataCmd(std::vector<std::string> keys) { return tea::send(GetDataMsg{std::move(keys)}); }
tea::Cmd saveDataCmd(Values values) { return tea::send(SaveDataMsg{std::move(values)}); }
tea::Cmd receiveDataCmd(Values values) { return tea::send(ReceiveDataMsg{std::move(values)}); }

// Both commands are moved into one sequence, so the save and `then` are consumed here and run in
// that order.
tea::Cmd saveThen(Values values, tea::Cmd then) {
  return tea::sequence({saveDataCmd(std::move(values)), std::move(then)});
}

}  // namespace otx::wizard
