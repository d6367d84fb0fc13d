#pragma once
// Texts the upgrade screens build from the discovered installation, as the
// data store holds it.

#include <string>

#include "wizard/data_store.h"

namespace otx::wizard {

enum class VersionLine { kShown, kLeftOut };

// One line per component: the installed version (when asked for and stored,
// even empty), "Primary server: " (stored, even empty), then the replica,
// the compilers joined with ", ", the database server and its replica, each
// only when stored and not empty. Values of another kind count as missing.
// The values, which the primary server reported, are shown on one line each
// and neutralised for the terminal.
std::string installationComponents(const Values& values, VersionLine version);

// What a conversion changes on an installation with these components (the
// hosts stored, and disaster recovery).
std::string setChangesSummary(const Values& values);

}  // namespace otx::wizard
