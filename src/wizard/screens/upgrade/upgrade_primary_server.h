#pragma once
// Upgrade workflow, first step: the host name of the existing primary server.

#include "wizard/screens/hosts/host_field_screen.h"

namespace otx::wizard {

HostFieldScreen upgradePrimaryServerScreen();

}  // namespace otx::wizard
