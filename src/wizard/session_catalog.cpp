#include "wizard/session_catalog.h"

#include <algorithm>
#include <filesystem>

#include "wizard/messages.h"
#include "wizard/session_record.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;

struct Record {
  fs::file_time_type modified;
  std::string name;
};

// Regular files only: a subfolder or a link named "x.json" is not a record.
std::vector<Record> outcomeRecords() {
  std::vector<Record> out;
  std::error_code ec;
  fs::directory_iterator it("./data", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kindEc;
    if (!name.ends_with(".json") || !it->is_regular_file(kindEc) || it->is_symlink(kindEc)) continue;
    auto modified = it->last_write_time(kindEc);
    if (!kindEc) out.push_back({modified, name});
  }
  return out;
}

bool lastSessionExists() {
  std::error_code ec;
  return fs::is_regular_file(kSessionRecordPath, ec);
}

// The job a record's file name names: "fail_install_2024..." gives "install".
std::string jobOf(const std::string& path) {
  const std::string file = fs::path(path).filename().string();
  auto first = file.find('_');
  if (first == std::string::npos) return {};
  auto second = file.find('_', first + 1);
  return file.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Sizing is answered once a compiler count was entered or suggested. The
// record brings numbers back as double, so any number counts.
bool sizingAnswered(const Values& record) {
  return readNumber(record, kCompilerCountKey) || readNumber(record, kSuggestedCompilerCountKey);
}

}  // namespace

std::vector<SessionEntry> listSessions() {
  std::vector<SessionEntry> out;
  if (lastSessionExists()) out.push_back({"Last session", kSessionRecordPath});
  auto records = outcomeRecords();
  std::ranges::sort(records, [](const Record& a, const Record& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
  });
  if (records.size() > kMaxListedRecords) records.resize(kMaxListedRecords);
  for (const auto& r : records) {
    out.push_back({r.name.substr(0, r.name.size() - 5), "./data/" + r.name});
  }
  for (auto& entry : out) entry.refusal = recordRefusal(entry.path).value_or("");
  return out;
}

bool hasSessions() { return lastSessionExists() || !outcomeRecords().empty(); }

tea::Cmd resumeCmd(const std::string& path, const std::optional<Values>& loaded) {
  std::vector<tea::Cmd> cmds;
  if (loaded) cmds.push_back(saveDataCmd(*loaded));
  cmds.push_back(exitSubscreensCmd());
  const Values none;
  const Values& record = loaded ? *loaded : none;
  if (path == kSessionRecordPath) {
    const std::string workflow = readText(record, kWorkflowKey).value_or("");
    if (workflow == kInstallWorkflow || workflow == kUpgradeWorkflow) {
      cmds.push_back(setWorkflowCmd(workflow));
      if (sizingAnswered(record)) cmds.push_back(goToScreenCmd("version"));
    }
  } else if (const std::string job = jobOf(path); job == "install") {
    cmds.push_back(setWorkflowCmd(kInstallWorkflow));
    cmds.push_back(goToScreenCmd("version"));
  } else if (job == "upgrade" || job == "convert") {
    cmds.push_back(setWorkflowCmd(kUpgradeWorkflow));
  }
  return tea::sequence(std::move(cmds));
}

}  // namespace otx::wizard
