/*
 * Decides from version strings parsed with SemVer: whether an upgrade can go ahead, how two
 * versions compare, and whether an upgrade crosses 2023.4.0. Text that does not parse gives
 * kVersionUnknown, nullopt or false, and is logged by decideUpgrade.
 */
#include "wizard/screens/upgrade/upgrade_rules.h"

#include <spdlog/spdlog.h>

#include "base/semver.h"
#include "base/terminal_text.h"

namespace otx::wizard {
UpgradeDecision decideUpgrade(const std::string& installed, const std::vector<ProductVersion>& offered) {
  // The non-interactive upgrade refuses an installation whose version it
  // cannot read; the wizard does the same, so both say the same thing.
  auto have = SemVer::parse(installed);
  if (!have) {
    std::string reason =
        installed.empty()
            ? "The primary server reported no installed QX version."
            : "The installed QX version reported by the primary server (\"" + installed +
                  "\") could not be read: " + have.error().message() + ".";
    reason += " Check the installation on the primary server before upgrading.";
    // The reason quotes reported text, so singleLine keeps it to one log line.
    spdlog::error("{}", singleLine(reason));
    return {UpgradeVerdict::kVersionUnknown, reason};
  }
  // Counts the offered versions at or below the installed one; unparsable names are never counted.
  // For example, 2023.8.11 against 2025.11.3, 2023.8.11 and 2021.7.9 reaches 2 of 3, giving
  // kProceed. An empty list reaches 0 of 0, giving kNothingNewer.
  std::size_t reached = 0;
  for (const auto& v : offered) {
    auto name = SemVer::parse(v.name);
    if (!name) {
      spdlog::error("offered version \"{}\" is not a version: {}", singleLine(v.name), name.error().message());
      continue;
    }
    if (*have >= *name) ++reached;
  }
  return {reached == offered.size() ? UpgradeVerdict::kNothingNewer : UpgradeVerdict::kProceed, {}};
}

std::optional<std::strong_ordering> compareVersions(const std::string& a, const std::string& b) {
  // Equal texts compare equal even when neither one parses.
  if (a == b) return std::strong_ordering::equal;
  auto left = SemVer::parse(a);
  auto right = SemVer::parse(b);
  if (!left || !right) return std::nullopt;
  return *left <=> *right;
}

bool crossesHostKeyRelease(const std::string& from, const std::string& to) {
  const SemVer threshold(2023, 4, 0);
  auto before = SemVer::parse(from);
  auto after = SemVer::parse(to);
  return before && after && *before < threshold && *after >= threshold;
}

}  // namespace otx::wizard
