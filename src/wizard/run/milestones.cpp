/*
 * Holds the plan milestone table and matches a runner line against it by prefix, prefixing the
 * matched row's mark.
 */
#include "wizard/run/milestones.h"

namespace otx::wizard {

const MilestoneTable& planMilestones() {
  static const MilestoneTable table = {
      {"Starting", "🔨 ", false},
      {"Finished", "🏁 ", true},
      {"Failed", "😬 ", true},
  };
  return table;
}

std::optional<MilestoneLine> matchMilestone(const MilestoneTable& table, std::string_view line) {
  for (const auto& m : table) {
    // The first matching row wins: "Failed: x" becomes the 😬 mark followed by "Failed: x", with
    // advances true.
    if (line.starts_with(m.prefix)) return MilestoneLine{std::string(m.mark) + std::string(line), m.advances};
  }
  return std::nullopt;
}

}  // namespace otx::wizard
