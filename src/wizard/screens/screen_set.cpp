#include "wizard/screens/screen_set.h"

#include "wizard/screens/entry/exit_warning.h"
#include "wizard/screens/entry/install_type.h"
#include "wizard/screens/entry/load_session.h"
#include "wizard/screens/sizing/compiler_calculation.h"
#include "wizard/screens/sizing/disaster_recovery.h"
#include "wizard/screens/sizing/managing_nodes.h"
#include "wizard/screens/sizing/sizing_compilers.h"
#include "wizard/screens/sizing/sizing_summary.h"

namespace otx::wizard {

EntryScreens entryScreens(const SessionHooks& hooks) {
  auto sessionList = [hooks] { return tea::Model(LoadSession(hooks)); };
  return {.choice = [sessionList] { return tea::Model(InstallType(sessionList)); },
          .exitWarning = [] { return tea::Model(ExitWarning()); },
          .sessionList = sessionList};
}

// Steps join as their screens are written; the tables skip the others.
ScreenSource stepScreens() {
  return [](ScreenId id, Mode) -> std::optional<tea::Model> {
    switch (id) {
      case ScreenId::kManagingNodes: return tea::Model(ManagingNodes());
      case ScreenId::kDisasterRecovery: return tea::Model(DisasterRecovery());
      case ScreenId::kSizingCompilers: return tea::Model(SizingCompilers());
      case ScreenId::kCompilerCalculation: return tea::Model(CompilerCalculation());
      case ScreenId::kSizingSummary: return tea::Model(SizingSummary());
      default: return std::nullopt;
    }
  };
}

}  // namespace otx::wizard
