/*
 * Finds what the wizard can resume: the last-session file plus the newest regular ".json" records
 * under "./data". It labels each one and records why it would be refused. `listSessions` reads the
 * folder through `outcomeRecords`, sorts and trims the list, and asks `recordRefusal` about each
 * path. `resumeCmd` turns a loaded record into an ordered command sequence. All paths are relative
 * to the working folder.
 */
#include "wizard/session_catalog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/time_stamp.h"
#include "wizard/messages.h"
#include "wizard/session_record.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;

// Holds the write time and the name, the two keys the list is sorted by.
struct Record {
  fs::file_time_type modified;
  std::string name;
};

// Regular files only: a subfolder or a link named "x.json" is not a record.
std::vector<Record> outcomeRecords() {
  std::vector<Record> out;
  std::error_code ec;
  // An error opening or advancing the iterator ends the loop, so a missing or unreadable "./data"
  // yields an empty list rather than an exception.
  fs::directory_iterator it("./data", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kindEc;
    if (!name.ends_with(".json") || !it->is_regular_file(kindEc) || it->is_symlink(kindEc)) continue;
    // A file whose write time cannot be read is left out of the list.
    auto modified = it->last_write_time(kindEc);
    if (!kindEc) out.push_back({modified, name});
  }
  return out;
}

bool lastSessionExists() {
  std::error_code ec;
  // Any error reading the status counts as no last session.
  return fs::is_regular_file(kSessionRecordPath, ec);
}

// The job a record's file name names: "fail_install_2024..." gives "install".
std::string jobOf(const std::string& path) {
  // Only the file name is split, so the folder plays no part. For example, "fail_upgrade_1.json"
  // has underscores at 4 and 12, giving substr(5, 7) = "upgrade".
  const std::string file = fs::path(path).filename().string();
  auto first = file.find('_');
  // A name with no underscore, such as "fail.json", names no job.
  if (first == std::string::npos) return {};
  auto second = file.find('_', first + 1);
  return file.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Sizing is answered once a compiler count was entered or suggested. The
// record brings numbers back as double, so any number counts.
bool sizingAnswered(const Values& record) {
  // A count stored as text does not count, so resuming then skips the version step.
  return readNumber(record, kCompilerCountKey) || readNumber(record, kSuggestedCompilerCountKey);
}

bool allDigits(std::string_view text) {
  // An empty text is rejected, so a bare "_" tail or an empty stamp fails.
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "2024-05-01 09:30:15" from "20240501_093015"; empty when it is not such a stamp.
std::string readableStamp(std::string_view stamp) {
  // Only the shape is checked: eight digits, an underscore, six digits, 15 characters in all.
  if (stamp.size() != 15 || stamp[8] != '_' || !allDigits(stamp.substr(0, 8)) || !allDigits(stamp.substr(9))) return {};
  const auto s = std::string(stamp);
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) + ":" + s.substr(11, 2) +
         ":" + s.substr(13, 2);
}

// The local time a file was last written, "2024-05-01 09:30:15"; empty when unknown.
std::string savedAt(const std::string& path) {
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  if (ec) return {};
  // The file clock's epoch differs between platforms: go by the file's age.
  const auto age = fs::file_time_type::clock::now() - written;
  const auto when = std::chrono::system_clock::now() -
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(age);
  // Empty whenever `fileStamp`'s output is not in the 15-character stamp shape.
  return readableStamp(fileStamp(when));
}

}  // namespace

std::string sessionLabel(std::string_view name) {
  struct Word {
    std::string_view prefix;
    const char* shown;
  };
  static constexpr Word kResults[] = {{"success_", "succeeded"}, {"fail_", "failed"}, {"started_", "did not finish"}};
  static constexpr Word kJobs[] = {{"install_", "Install"}, {"upgrade_", "Upgrade"}, {"convert_", "Conversion"}};
  std::string_view rest = name;
  const char* result = nullptr;
  // One result prefix is removed first; the job prefix is matched on what remains.
  for (const auto& r : kResults) {
    if (rest.starts_with(r.prefix)) {
      result = r.shown;
      rest.remove_prefix(r.prefix.size());
    }
  }
  const char* job = nullptr;
  for (const auto& j : kJobs) {
    if (rest.starts_with(j.prefix)) {
      job = j.shown;
      rest.remove_prefix(j.prefix.size());
    }
  }
  // A record that landed beside a name already taken ends in "_2", "_3", ...
  std::string_view stamp = rest.substr(0, std::min<std::size_t>(rest.size(), 15));
  std::string_view after = rest.substr(stamp.size());
  const std::string when = readableStamp(stamp);
  // A tail of "_2" passes, while "_x" or a lone "_" falls back to the raw name.
  const bool tailOk = after.empty() || (after.size() > 1 && after[0] == '_' && allDigits(after.substr(1)));
  // All four parts must be recognised; otherwise the name itself is the label.
  if (!result || !job || when.empty() || !tailOk) return std::string(name);
  return std::string(job) + ", " + result + ", " + when;
}

std::vector<SessionEntry> listSessions() {
  std::vector<SessionEntry> out;
  if (lastSessionExists()) {
    const std::string saved = savedAt(kSessionRecordPath);
    // Falls back to the plain label when the save time is unknown.
    out.push_back({"Last session", kSessionRecordPath, saved.empty() ? "Last session" : "Last session, saved " + saved});
  }
  auto records = outcomeRecords();
  std::ranges::sort(records, [](const Record& a, const Record& b) {
    // Newest first; equal write times fall back to name order, so the listing is deterministic.
    return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
  });
  if (records.size() > kMaxListedRecords) records.resize(kMaxListedRecords);
  for (const auto& r : records) {
    // Drops the 5-character ".json" suffix that `outcomeRecords` guarantees.
    const std::string name = r.name.substr(0, r.name.size() - 5);
    out.push_back({name, "./data/" + r.name, sessionLabel(name)});
  }
  // Refusals are computed for every entry, the last session included; an empty refusal means the
  // entry can be loaded.
  for (auto& entry : out) entry.refusal = recordRefusal(entry.path).value_or("");
  return out;
}

// Does not read any file's contents, so even a refused record makes this true.
bool hasSessions() { return lastSessionExists() || !outcomeRecords().empty(); }

tea::Cmd resumeCmd(const std::string& path, const std::optional<Values>& loaded) {
  std::vector<tea::Cmd> cmds;
  // A record that could not be loaded is not saved, but the overlays still close.
  if (loaded) cmds.push_back(saveDataCmd(*loaded));
  cmds.push_back(exitSubscreensCmd());
  const Values none;
  const Values& record = loaded ? *loaded : none;
  if (path == kSessionRecordPath) {
    const std::string workflow = readText(record, kWorkflowKey).value_or("");
    if (workflow == kInstallWorkflow || workflow == kUpgradeWorkflow) {
      cmds.push_back(setWorkflowCmd(workflow));
      // Only the last session checks sizing; an install outcome record below always goes to the
      // version step.
      if (sizingAnswered(record)) cmds.push_back(goToScreenCmd("version"));
    }
  } else if (const std::string job = jobOf(path); job == "install") {
    cmds.push_back(setWorkflowCmd(kInstallWorkflow));
    cmds.push_back(goToScreenCmd("version"));
  } else if (job == "upgrade" || job == "convert") {
    cmds.push_back(setWorkflowCmd(kUpgradeWorkflow));
  }
  // `sequence` keeps the order save, exit, workflow, screen, so the workflow starts on the saved
  // data.
  return tea::sequence(std::move(cmds));
}

}  // namespace otx::wizard
