/*
 * Exercises the session catalog inside a temporary working folder. One test covers listing: what
 * counts as a record, the ordering and cap, and labels. Another checks `sessionLabel` against kept
 * and rejected name shapes. The last reduces `resumeCmd` to a list of short step words for each
 * path and record.
 */
#include "wizard/session_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;
using testing::TempWorkDir;
using testing::writeText;

// Backdates the write time so the ordering is set by age alone; a larger age sorts later.
void writeRecord(const std::string& path, int ageSeconds) {
  writeText(path, "{}");
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

TEST(SessionCatalogTest, ListsTheLastSessionThenTheTenNewestRecords) {
  TempWorkDir dir;
  EXPECT_FALSE(hasSessions());
  // A folder named like a record and a non-".json" file must leave the catalog empty.
  fs::create_directories("data/folder.json");  // a folder is not a record
  writeText("data/notes.txt", "x");
  EXPECT_FALSE(hasSessions());
  EXPECT_TRUE(listSessions().empty());

  // Fifty records aged 0, 10, … 490 seconds, so fail_install_0 is the newest.
  for (int i = 0; i < 50; ++i) writeRecord("data/fail_install_" + std::to_string(i) + ".json", i * 10);
  // Mode 0000 makes the record unreadable; it is still listed, with a refusal.
  writeText("data/success_upgrade_x.json", "not json", 0000);  // unreadable: still listed
  // An age of 25 s places it between fail_install_2 and fail_install_3.
  fs::last_write_time("data/success_upgrade_x.json", fs::file_time_type::clock::now() - std::chrono::seconds(25));
  writeText(".lastsession", "{}");
  ASSERT_TRUE(hasSessions());

  auto entries = listSessions();
  // One last session plus the ten-record cap.
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[0].name, "Last session");
  EXPECT_EQ(entries[0].path, ".lastsession");
  EXPECT_EQ(entries[1].name, "fail_install_0");
  EXPECT_EQ(entries[1].path, "./data/fail_install_0.json");
  EXPECT_EQ(entries[3].name, "fail_install_2");
  // The odd record sits at index 4, pushing fail_install_9 out, so the tenth record is
  // fail_install_8.
  EXPECT_EQ(entries[4].name, "success_upgrade_x");
  EXPECT_EQ(entries[10].name, "fail_install_8");
  // The label carries a save time, which shows `savedAt` could read the file's age.
  EXPECT_TRUE(entries[0].label.starts_with("Last session, saved 20")) << entries[0].label;
  EXPECT_EQ(entries[1].label, "fail_install_0") << "a name this program does not write shows as it is";
}

TEST(SessionCatalogTest, EachRecordIsLabelledWithItsKindResultDateAndTime) {
  struct Case {
    const char* name;
    const char* label;
  };
  // Covers every result and job word, a numbered duplicate tail, a bad tail, an unknown job, a
  // missing result, a misplaced underscore and an empty stamp.
  const Case cases[] = {
      {"fail_install_20240501_093015", "Install, failed, 2024-05-01 09:30:15"},
      {"success_upgrade_20261217_235959", "Upgrade, succeeded, 2026-12-17 23:59:59"},
      {"started_convert_20250102_030405", "Conversion, did not finish, 2025-01-02 03:04:05"},
      {"success_install_20240501_093015_2", "Install, succeeded, 2024-05-01 09:30:15"},
      {"success_install_20240501_093015_x", "success_install_20240501_093015_x"},
      {"fail_backup_20240501_093015", "fail_backup_20240501_093015"},
      {"install_20240501_093015", "install_20240501_093015"},
      {"fail_install_2024050_0930150", "fail_install_2024050_0930150"},
      {"fail_install_", "fail_install_"},
  };
  for (const auto& c : cases) EXPECT_EQ(sessionLabel(c.name), c.label) << c.name;
}

// The messages a command produces, as short texts.
std::vector<std::string> steps(const tea::Cmd& cmd) {
  std::vector<std::string> out;
  for (const auto& m : otx::testing::collectMessages(cmd)) {
    if (std::any_cast<SaveDataMsg>(&m)) out.push_back("save");
    if (std::any_cast<ExitSubscreensMsg>(&m)) out.push_back("exit");
    if (auto* s = std::any_cast<SetWorkflowMsg>(&m)) out.push_back("set:" + s->workflow);
    if (auto* g = std::any_cast<GoToScreenMsg>(&m)) out.push_back("goto:" + g->screenName);
  }
  return out;
}

TEST(SessionCatalogTest, ResumeStartsTheRecordsWorkflowWhereItLeftOff) {
  using V = std::vector<std::string>;
  struct Case {
    std::string path;
    std::optional<Values> record;
    V expected;
  };
  // A text compiler count gives no version step, and a workflow held as a number starts nothing.
  // Without a record there is no save. For outcome files the job comes from the file name alone,
  // even in another folder.
  const std::vector<Case> cases = {
      {".lastsession", Values{{"workflow", std::string("qxInstall")}, {"p1_compiler_count", 2.0}},
       V{"save", "exit", "set:qxInstall", "goto:version"}},
      {".lastsession", Values{{"workflow", std::string("qxInstall")}, {"p1_suggested_compiler_count", 4.0}},
       V{"save", "exit", "set:qxInstall", "goto:version"}},
      {".lastsession", Values{{"workflow", std::string("qxInstall")}, {"p1_compiler_count", std::string("2")}},
       V{"save", "exit", "set:qxInstall"}},
      {".lastsession", Values{{"workflow", std::string("qxUpgrade")}}, V{"save", "exit", "set:qxUpgrade"}},
      {".lastsession", Values{{"workflow", std::string("")}}, V{"save", "exit"}},
      {".lastsession", Values{{"workflow", std::string("qxRemove")}}, V{"save", "exit"}},
      {".lastsession", Values{{"workflow", 1.0}}, V{"save", "exit"}},
      {".lastsession", std::nullopt, V{"exit"}},
      {"./data/success_install_20240501_093015.json", std::nullopt,
       V{"exit", "set:qxInstall", "goto:version"}},
      {"./data/fail_upgrade_1.json", Values{}, V{"save", "exit", "set:qxUpgrade"}},
      {"./data/fail_convert_1.json", Values{}, V{"save", "exit", "set:qxUpgrade"}},
      {"./data/fail_backup_1.json", Values{}, V{"save", "exit"}},
      {"./data/fail.json", Values{}, V{"save", "exit"}},
      {"./my_data/fail_upgrade_1.json", Values{}, V{"save", "exit", "set:qxUpgrade"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Compares the whole sequence, so order matters as well as content.
    EXPECT_EQ(steps(resumeCmd(c.path, c.record)), c.expected);
  }
}

}  // namespace
}  // namespace otx::wizard
