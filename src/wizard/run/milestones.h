#pragma once
// Which runner lines mark a step of a plan run: a line that begins with a
// table's word is shown on the run screen behind its mark, and some of them
// move the progress bar on by one step. Other lines are only logged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace otx::wizard {

struct Milestone {
  std::string_view prefix;  // "Finished": matched at the start, case as written
  std::string_view mark;    // "🏁 "
  bool advances = false;    // one more progress step
};

using MilestoneTable = std::vector<Milestone>;

// "Starting" (🔨, no step), "Finished" (🏁) and "Failed" (😬), in that order:
// the plans' own progress lines.
const MilestoneTable& planMilestones();

struct MilestoneLine {
  std::string shown;  // the mark, then the line as printed
  bool advances;
};

// The first row of `table` whose prefix begins `line`; nullopt for a line
// that is not a milestone.
std::optional<MilestoneLine> matchMilestone(const MilestoneTable& table, std::string_view line);

}  // namespace otx::wizard
