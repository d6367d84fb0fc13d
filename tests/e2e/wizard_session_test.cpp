// The wizard in a pseudo-terminal, as an operator meets it: the choice screen,
// a workflow step and back, a help page, leaving through the exit warning,
// the session record left behind, and resuming it on the next start.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace {

namespace fs = std::filesystem;
using otx::testing::PtyDriver;

using otx::testing::readAll;

class WizardSessionTest : public otx::testing::WizardE2eTest {
 protected:
  void SetUp() override {
    WizardE2eTest::SetUp();
    fs::create_directories(work_ / "data");
  }

  PtyDriver::Options wizard(int cols = 100, int rows = 30) const { return WizardE2eTest::wizard({}, cols, rows); }

  // From the first row of the choice screen, opens "Load" (the last row,
  // which a small terminal may not show) and picks the first entry, `name`.
  static void resume(PtyDriver& d, const std::string& name) {
    d.press("up");
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Select a previous session")) << d.screenText();
    ASSERT_TRUE(d.waitFor("[*] " + name));
    d.press("enter");
  }
};

TEST_F(WizardSessionTest, WalksLeavesAndResumesWithThePasswordSealed) {
  configHome_ = work_ / "config";
  write("data/fail_install_20240501_093015.json",
        R"({"sshPassword": "Pw-e2e-7431", "primary_host": "qx1.example.com", "managed_node_count": "1999"})");
  {
    PtyDriver d(wizard());
    ASSERT_TRUE(d.waitFor("What would you like to do?", std::chrono::seconds(10)));
    EXPECT_TRUE(d.screen().altScreen());
    EXPECT_TRUE(d.waitFor("Welcome to Tolvane Installation Manager")) << d.screenText();
    EXPECT_TRUE(d.waitFor("[*] Install")) << d.screenText();

    d.press("enter");
    ASSERT_TRUE(d.waitFor("Install - Managing nodes"));
    EXPECT_TRUE(d.waitFor("[*] Fewer than 2,000 nodes"));
    d.press("ctrl+b");
    ASSERT_TRUE(d.waitFor("What would you like to do?"));
    EXPECT_TRUE(d.waitFor("[*] Install")) << d.screenText();

    d.press("down");
    // Only while Upgrade is highlighted.
    ASSERT_TRUE(d.waitFor("Before upgrading your installation")) << d.screenText();
    d.press("up");
    d.press("ctrl+h");
    ASSERT_TRUE(d.waitFor("Press any key to return"));
    EXPECT_TRUE(d.waitFor("- Help")) << d.screenText();
    d.press("x");
    ASSERT_TRUE(d.waitUntil([](const otx::testing::VtScreen& s) {
      return s.text().find("- Help") == std::string::npos;
    }));

    // An install outcome record resumes at the version step.
    resume(d, "Install, failed, 2024-05-01 09:30:15");
    ASSERT_TRUE(d.waitFor("Install - Version")) << d.screenText();
    EXPECT_EQ(leave(d), 0);
  }
  const fs::path record = work_ / ".lastsession";
  ASSERT_TRUE(fs::exists(record));
  EXPECT_EQ(fs::status(record).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string first = readAll(record);
  EXPECT_EQ(first.find("Pw-e2e-7431"), std::string::npos);
  EXPECT_NE(first.find("\"sshPassword_encrypted\""), std::string::npos);
  EXPECT_NE(first.find("\"workflow\": \"qxInstall\""), std::string::npos);
  EXPECT_NE(first.find("qx1.example.com"), std::string::npos);

  // Next start: the last session comes first in the list and resumes the
  // install workflow. Its password was opened and sealed again (fresh nonce).
  {
    PtyDriver d(wizard());
    ASSERT_TRUE(d.waitFor("What would you like to do?", std::chrono::seconds(10)));
    resume(d, "Last session");
    ASSERT_TRUE(d.waitFor("Install - Managing nodes"));
    EXPECT_EQ(leave(d), 0);
  }
  const std::string second = readAll(record);
  EXPECT_NE(second.find("\"sshPassword_encrypted\""), std::string::npos);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.find("Pw-e2e-7431"), std::string::npos);
}

TEST_F(WizardSessionTest, BadRecordsAndOddTerminalsNeitherCrashNorHang) {
  struct Case {
    const char* what;
    int cols, rows;
    std::pair<std::string, std::string> env;
    std::string record;
  };
  const Case cases[] = {
      {"truncated record, 40x10", 40, 10, {"LANG", "C.UTF-8"}, R"({"workflow": "qxIns)"},
      {"not JSON, 250x80", 250, 80, {"LANG", "C.UTF-8"}, "hello"},
      {"wrong kinds, NO_COLOR", 100, 30, {"NO_COLOR", "1"},
       R"({"workflow": 3, "config": [], "dns_alt_names": {}, "sshPassword_encrypted": 1})"},
      {"unknown workflow, 80x24", 80, 24, {"LANG", "C.UTF-8"}, R"({"workflow": "qxRemove"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(".lastsession", c.record);
    auto options = wizard(c.cols, c.rows);
    options.env.push_back(c.env);
    PtyDriver d(options);
    // Below 100x30 the program first suggests a larger window.
    ASSERT_TRUE(d.waitUntil([](const otx::testing::VtScreen& s) {
      return s.text().find("Welcome to Tolvane") != std::string::npos ||
             s.text().find("Press ENTER to continue.") != std::string::npos;
    }, std::chrono::seconds(10)));
    if (d.screenText().find("Press ENTER to continue.") != std::string::npos) d.press("enter");
    ASSERT_TRUE(d.waitFor("Welcome to Tolvane"));
    resume(d, "Last session");
    // Nothing loaded and no workflow started: the choice screen again.
    ASSERT_TRUE(d.waitUntil([](const otx::testing::VtScreen& s) {
      return s.text().find("Welcome to Tolvane") != std::string::npos &&
             s.text().find("Which session") == std::string::npos;
    }));
    EXPECT_EQ(leave(d), 0);
  }
}

// Keys pressed while the small-terminal tip waits never reach the
// scroll-back, and CTRL+C there ends the program as an interrupt does.
TEST_F(WizardSessionTest, TheSmallTerminalTipEchoesNoKeyAndCtrlCEndsTheProgram) {
  {
    PtyDriver d(wizard(80, 24));
    ASSERT_TRUE(d.waitFor("Press ENTER to continue.", std::chrono::seconds(10)));
    d.type("xyz");
    d.press("up");
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Welcome to Tolvane"));
    EXPECT_EQ(leave(d), 0);
    const std::string after = d.screenText();
    EXPECT_NE(after.find("Press ENTER to continue."), std::string::npos) << after;
    EXPECT_EQ(after.find("xyz"), std::string::npos) << after;
    EXPECT_EQ(after.find("^[[A"), std::string::npos) << after;
  }
  {
    PtyDriver d(wizard(80, 24));
    ASSERT_TRUE(d.waitFor("Press ENTER to continue.", std::chrono::seconds(10)));
    d.type("q");
    d.press("ctrl+c");
    EXPECT_EQ(d.waitExit(), 128 + SIGINT);
    EXPECT_EQ(d.screenText().find("Welcome to Tolvane"), std::string::npos);
  }
}

TEST_F(WizardSessionTest, ATerminalThatCannotPlaceTheCursorEndsWithAClearError) {
  auto options = wizard(80, 24);
  options.env.push_back({"TERM", "dumb"});
  PtyDriver d(options);
  ASSERT_TRUE(d.waitFor("Press ENTER to continue.", std::chrono::seconds(10)));
  d.press("enter");
  EXPECT_EQ(d.waitExit(), 1);
  EXPECT_NE(d.output().find("wizard failed to start up"), std::string::npos);
  EXPECT_FALSE(d.screen().altScreen());
}

TEST_F(WizardSessionTest, AFatalLogEntryRestoresTheTerminal) {
  // The resumed record names a log file that cannot be written, and no key
  // can be made for the password: the warning about it cannot be logged.
  write("not-a-folder", "x");
  configHome_ = work_ / "not-a-folder";
  fs::create_directory(work_ / "OTXLog_20240501_093015.log");
  write("data/fail_install_1.json",
        R"({"sshPassword": "pw", "config": {"OTXLog": "OTXLog_20240501_093015.log"}})");
  PtyDriver d(wizard());
  ASSERT_TRUE(d.waitFor("What would you like to do?", std::chrono::seconds(10)));
  resume(d, "fail_install_1");
  ASSERT_TRUE(d.waitFor("Install - Version")) << d.screenText();
  d.press("ctrl+e");
  ASSERT_TRUE(d.waitFor("Are you sure you want to leave"));
  d.press("down");
  d.press("enter");
  EXPECT_EQ(d.waitExit(), 1);
  EXPECT_FALSE(d.screen().altScreen());
}

}  // namespace
