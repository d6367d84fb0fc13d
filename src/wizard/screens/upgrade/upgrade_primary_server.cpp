#include "wizard/screens/upgrade/upgrade_primary_server.h"

namespace otx::wizard {

// Unlike the install step, leaving keeps what was typed: the operator comes
// back to the same server after the exit warning.
HostFieldScreen upgradePrimaryServerScreen() {
  return HostFieldScreen({.title = "Upgrade - Primary server",
                          .prompt = "Enter the hostname of your primary server:\n",
                          .key = kPrimaryHostKey,
                          .helpPage = "primaryUpgrade.md",
                          .placeholder = "primary.example.com",
                          .saveOnExit = true,
                          .trailingBlankLine = false});
}

}  // namespace otx::wizard
