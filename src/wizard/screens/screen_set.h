#pragma once
// Every screen the wizard shows, built where the engine asks for them.

#include "wizard/main_model.h"
#include "wizard/session_record.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// The choice, exit warning and session list screens.
EntryScreens entryScreens(const SessionHooks& hooks);

// The step screens that exist so far.
ScreenSource stepScreens();

}  // namespace otx::wizard
