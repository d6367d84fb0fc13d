#pragma once
// What the upgrade screens decide from versions: the versions this program
// offers, whether a discovered installation can take any of them, and whether
// an upgrade crosses the release that made Git host keys mandatory.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace otx::wizard {

// One entry of the carried versions list.
struct QxVersion {
  std::string name;         // "name": "2025.11.3"
  std::string releaseDate;  // "release_date"
  std::string label;        // "label"

  bool operator==(const QxVersion&) const = default;
};

// Decodes a versions list (a JSON array of objects; members that are missing
// or not texts read as empty).
Result<std::vector<QxVersion>> decodeVersions(std::string_view json);
// The list carried inside the program.
Result<std::vector<QxVersion>> offeredVersions();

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
UpgradeDecision decideUpgrade(const std::string& installed, const std::vector<QxVersion>& offered);

// True when `from` is older than 2023.4.0 and `to` is 2023.4.0 or newer; false
// when either is not a version.
bool crossesHostKeyRelease(const std::string& from, const std::string& to);

// Where the newest OTX is published (OTX_DOWNLOAD_PAGE_URL overrides it).
std::string otxDownloadPage();

}  // namespace otx::wizard
