/*
 * Drives the load-session screen without a terminal. Each test writes session records into a
 * temporary working folder and builds the screen with its own hooks. It then checks three things:
 * the rendered rows, the lines passed to the log hook, and the messages delivered after key
 * presses. The terminal size is set before each test and cleared afterwards.
 */
#include "wizard/screens/entry/load_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/session_test_util.h"
#include "wizard/toolkit/layout.h"
#include "wizard/workflow.h"

namespace otx::wizard {
namespace {

namespace fs = std::filesystem;
using otx::testing::Headless;

class LoadSessionTest : public ::testing::Test {
 protected:
  // A 100 by 30 terminal gives the views a fixed width, so the row text the tests search for is
  // rendered the same way on every run.
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
  testing::TempWorkDir dir_;
};

bool shows(const std::string& view, const std::string& text) { return view.find(text) != std::string::npos; }

// Backdates the file's modification time by ageSeconds after writing it, so the four records get
// distinct ages (10, 20, 30 and 40 seconds) in the order the expectations read them.
void writeAged(const std::string& path, const std::string& text, unsigned mode, int ageSeconds) {
  testing::writeText(path, text, mode);
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

// A record the wizard will not read is not dropped from sight: its row says
// why, the log gets one line for it, and ENTER on it loads and starts nothing.
TEST_F(LoadSessionTest, RecordsThatWillNotLoadAreListedWithTheirReason) {
  fs::create_directory("data");
  // Mode 0600 and a small JSON object make this the one record expected to load; the test expects
  // it to be the newest and first row.
  writeAged("data/fail_install_1.json", R"({"primary_host": "ok.example.com"})", 0600, 10);
  writeAged("data/fail_install_2.json", R"({"primary_host": "planted.example.com"})", 0666, 20);
  // 2 << 20 is 2,097,152 bytes of 'a', so the file is over the 1 MiB size the refusal names.
  writeAged("data/success_install_3.json", R"({"x": ")" + std::string(2 << 20, 'a') + R"("})", 0600, 30);
  // A control byte in the file name; the expectations require the row and the log line to show it
  // as the printable text \x1B, and mode 0620 gets the same refusal as 0666.
  writeAged("data/fail_install_\x1b[2J.json", "{}", 0620, 40);
  std::vector<std::string> logged;
  // Only the log hook is given, so no key source is consulted and no key note can appear.
  Headless<LoadSession> d(LoadSession({.log = [&](const std::string& l) { logged.push_back(l); }}));
  d.init();

  const std::string view = d.view();
  EXPECT_TRUE(shows(view, "[*] fail_install_1")) << view;
  EXPECT_FALSE(shows(view, "fail_install_1  (not loadable")) << view;
  EXPECT_TRUE(shows(view, "[ ] fail_install_2  (not loadable: others may write it)")) << view;
  EXPECT_TRUE(shows(view, "[ ] success_install_3  (not loadable: larger than 1 MiB)")) << view;
  EXPECT_TRUE(shows(view, "[ ] fail_install_\\x1B[2J  (not loadable: others may write it)")) << view;
  // One log line per refused record, in row order, and none for the loadable one.
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "Warning: session record fail_install_2 not loadable: others may write it",
                        "Warning: session record success_install_3 not loadable: larger than 1 MiB",
                        "Warning: session record fail_install_\\x1B[2J not loadable: others may write it",
                    }));

  // Each step moves down one row to a refused record and presses ENTER; nothing may be saved, no
  // workflow set and no subscreen left.
  for (int row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    d.key("down").key("enter");
    EXPECT_TRUE(d.deliveredOf<SaveDataMsg>().empty());
    EXPECT_TRUE(d.deliveredOf<SetWorkflowMsg>().empty());
    EXPECT_TRUE(d.deliveredOf<ExitSubscreensMsg>().empty());
  }
  // A fourth move down wraps from the last row back to the first, so this ENTER loads the record
  // whose host is then saved and whose workflow is started.
  d.key("down").key("enter");  // back on the first row, which loads
  EXPECT_EQ(readText(d.deliveredOf<SaveDataMsg>().back().values, "primary_host"), "ok.example.com");
  EXPECT_EQ(d.deliveredOf<SetWorkflowMsg>().back().workflow, kInstallWorkflow);
}

// The key that opens saved passwords is needed on the way: when it cannot be
// used, the list says so and why, rather than the password silently missing.
TEST_F(LoadSessionTest, AnUnusableKeyIsNamedUnderTheList) {
  fs::create_directory("data");
  testing::writeText("data/fail_install_1.json", "{}");
  // A key source that always fails; the first part of its message must appear in the note under
  // the list.
  KeySource broken = []() -> Result<std::string> { return fail("refusing the key folder /k: the folder can be written by others"); };
  Headless<LoadSession> d(LoadSession({.key = broken}));
  d.init();
  EXPECT_TRUE(shows(d.view(), "Saved SSH passwords cannot be restored: refusing the key folder /k")) << d.view();

  // A key source that succeeds with 32 bytes, so no note may be shown.
  KeySource fine = []() -> Result<std::string> { return std::string(32, 'k'); };
  Headless<LoadSession> good(LoadSession({.key = fine}));
  good.init();
  EXPECT_FALSE(shows(good.view(), "cannot be restored")) << good.view();
}

}  // namespace
}  // namespace otx::wizard
