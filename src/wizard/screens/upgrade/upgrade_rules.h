#pragma once
// What the upgrade screens decide from versions: whether a discovered
// installation can take any of the offered versions, and whether an upgrade
// crosses the release that made Git host keys mandatory.

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/screens/planning/version_list.h"

namespace otx::wizard {

enum class UpgradeVerdict {
  kProceed,          // at least one offered version is newer than the installed one
  kNothingNewer,     // installed at or above every offered version (or none offered)
  kVersionUnknown,   // the installed version is missing or not a version
};

struct UpgradeDecision {
  UpgradeVerdict verdict = UpgradeVerdict::kProceed;
  std::string reason;  // why, for kVersionUnknown: shown and logged
};

// Compares `installed` with every offered name as semantic versions. An
// offered name that is not a version is logged and never counts as reached.
UpgradeDecision decideUpgrade(const std::string& installed, const std::vector<ProductVersion>& offered);

// How version `a` stands to version `b`: equal when the texts are equal,
// otherwise as semantic versions; nullopt when they cannot be compared.
std::optional<std::strong_ordering> compareVersions(const std::string& a, const std::string& b);

// True when `from` is older than 2023.4.0 and `to` is 2023.4.0 or newer; false
// when either is not a version.
bool crossesHostKeyRelease(const std::string& from, const std::string& to);

}  // namespace otx::wizard
