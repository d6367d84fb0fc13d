#include "wizard/messages.h"

#include <utility>

namespace otx::wizard {

tea::Cmd nextScreenCmd() { return tea::Send(NextScreenMsg{}); }
tea::Cmd prevScreenCmd() { return tea::Send(PrevScreenMsg{}); }
tea::Cmd goToWarningScreenCmd() { return tea::Send(GoToWarningScreenMsg{}); }
tea::Cmd returnToLoadSessionCmd() { return tea::Send(ReturnToLoadSessionMsg{}); }
tea::Cmd exitSubscreensCmd() { return tea::Send(ExitSubscreensMsg{}); }
tea::Cmd clearDataCmd() { return tea::Send(ClearDataMsg{}); }
tea::Cmd goToScreenCmd(std::string stepName) { return tea::Send(GoToScreenMsg{std::move(stepName)}); }
tea::Cmd gotoSubscreenCmd(tea::Model screen) { return tea::Send(GotoSubscreenMsg{std::move(screen)}); }
tea::Cmd setWorkflowCmd(std::string workflow) { return tea::Send(SetWorkflowMsg{std::move(workflow)}); }
tea::Cmd getDataCmd(std::vector<std::string> keys) { return tea::Send(GetDataMsg{std::move(keys)}); }
tea::Cmd saveDataCmd(Values values) { return tea::Send(SaveDataMsg{std::move(values)}); }
tea::Cmd receiveDataCmd(Values values) { return tea::Send(ReceiveDataMsg{std::move(values)}); }

}  // namespace otx::wizard
