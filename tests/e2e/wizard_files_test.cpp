// The files the wizard reads and writes around a session, as an operator or a
// hostile neighbour could leave them: a FIFO as the session key, a key folder
// others may write, a record naming ".env" as the log, records the wizard
// will not load.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

class WizardFilesTest : public otx::testing::WizardE2eTest {
 protected:
  void SetUp() override {
    WizardE2eTest::SetUp();
    fs::create_directories(work_ / "data");
  }

  // From the choice screen, opens the session list.
  static void openSessionList(PtyDriver& d) {
    ASSERT_TRUE(d.waitFor("What would you like to do?")) << d.screenText();
    d.press("up");  // from the first choice to the last, "Load"
    ASSERT_TRUE(d.waitFor("[*] I want to select and load a previous session")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Which session would you like to return to?")) << d.screenText();
  }
};

// A session key that cannot be used (a FIFO in its place, a folder anyone may
// write) never holds the wizard: Load goes on, quitting ends the program,
// the list says why saved passwords cannot be restored, and the log names
// the reason. The password is never written in the clear.
TEST_F(WizardFilesTest, AnUnusableSessionKeyIsRefusedWithoutHanging) {
  struct Case {
    const char* what;
    bool fifo;
    fs::perms folderMode;
    std::string reason;
  };
  const Case cases[] = {
      {"FIFO as session.key", true, fs::perms(0700), "not a regular file"},
      {"key folder anyone may write", false, fs::perms(0777), "can be written by others"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(configHome_);
    fs::create_directories(configHome_ / "otx");
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((configHome_ / "otx" / "session.key").c_str(), 0600), 0);
    }
    fs::permissions(configHome_ / "otx", c.folderMode);
    fs::remove(work_ / ".lastsession");
    for (const auto& e : fs::directory_iterator(work_)) {
      if (e.path().filename().string().starts_with("OTXLog_")) fs::remove(e.path());
    }
    write("data/fail_install_20240501_093015.json",
          R"({"sshPassword": "Pw-files-5521", "primary_host": "qx1.example.com"})");

    auto options = wizard();
    options.cols = 220;  // the reason names the key's full path: on one row
    options.rows = 40;
    PtyDriver d(options);
    openSessionList(d);
    EXPECT_TRUE(d.waitFor("Saved SSH passwords cannot be restored")) << d.screenText();
    EXPECT_TRUE(d.waitFor(c.reason)) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Install - Version", std::chrono::seconds(20))) << d.screenText();
    EXPECT_EQ(leave(d), 0) << "the wizard did not end";

    const std::string log = runLog();
    EXPECT_NE(log.find("Warning: Failed to encrypt password"), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_FALSE(fs::is_regular_file(configHome_ / "otx" / "session.key"));
    const std::string record = readAll(work_ / ".lastsession");
    EXPECT_NE(record.find("qx1.example.com"), std::string::npos);
    EXPECT_EQ(record.find("Pw-files-5521"), std::string::npos);
    EXPECT_EQ(log.find("Pw-files-5521"), std::string::npos);
  }
}

// A record's "config" names the log the resumed run appends to: one naming
// ".env" is ignored with a warning, and ".env" is left as it was.
TEST_F(WizardFilesTest, ARecordNamingEnvAsTheLogIsIgnored) {
  write(".env", "OTX_SAMPLE=1\n");
  write(".lastsession", R"({"workflow": "qxInstall", "sshPassword": "pw", "config": {"OTXLog": ".env"}})");
  write("no-key-folder", "x");
  configHome_ = work_ / "no-key-folder";  // sealing fails at quit: a warning is logged
  PtyDriver d(wizard());
  openSessionList(d);
  ASSERT_TRUE(d.waitFor("[*] Last session"));
  d.press("enter");
  ASSERT_TRUE(d.waitFor("Install - Managing nodes")) << d.screenText();
  EXPECT_EQ(leave(d), 0);

  EXPECT_EQ(readAll(work_ / ".env"), "OTX_SAMPLE=1\n");
  const std::string log = runLog();
  EXPECT_NE(log.find("Warning: ignoring the session's config naming \".env\""), std::string::npos) << log;
  EXPECT_NE(log.find("Warning: Failed to encrypt password"), std::string::npos) << log;
}

// Records the wizard will not load are listed with the reason and logged;
// ENTER on one loads nothing and starts nothing.
TEST_F(WizardFilesTest, RecordsThatWillNotLoadAreListedWithTheirReason) {
  write("data/fail_install_20240501_093015.json", R"({"primary_host": "planted.example.com"})", fs::perms(0666));
  write("data/success_install_20240501_093016.json",
        R"({"x": ")" + std::string(2 << 20, 'a') + R"("})");
  write("data/fail_upgrade_20240501_093017.json", R"({"primary_host": "ok.example.com"})");
  // Listed newest first: the loadable one, then the two refused.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(work_ / "data/fail_upgrade_20240501_093017.json", now - std::chrono::minutes(1));
  fs::last_write_time(work_ / "data/success_install_20240501_093016.json", now - std::chrono::minutes(2));
  fs::last_write_time(work_ / "data/fail_install_20240501_093015.json", now - std::chrono::minutes(3));
  PtyDriver d(wizard());
  openSessionList(d);
  EXPECT_TRUE(d.waitFor("Install, failed, 2024-05-01 09:30:15  (not loadable: others may write it)")) << d.screenText();
  EXPECT_TRUE(d.waitFor("Install, succeeded, 2024-05-01 09:30:16  (not loadable: larger than 1 MiB)")) << d.screenText();
  EXPECT_TRUE(d.waitFor("[*] Upgrade, failed, 2024-05-01 09:30:17")) << d.screenText();
  EXPECT_EQ(d.screenText().find("Upgrade, failed, 2024-05-01 09:30:17  (not loadable"), std::string::npos);

  d.press("down");
  ASSERT_TRUE(d.waitFor("[*] Install, succeeded, 2024-05-01 09:30:16"));
  d.press("enter");
  d.press("down");  // the list is still there: the cursor moves on it
  ASSERT_TRUE(d.waitFor("[*] Install, failed, 2024-05-01 09:30:15")) << d.screenText();
  d.press("enter");
  d.press("up");
  ASSERT_TRUE(d.waitFor("[*] Install, succeeded, 2024-05-01 09:30:16")) << d.screenText();
  EXPECT_EQ(d.screenText().find("Install - Version"), std::string::npos);
  EXPECT_EQ(leave(d), 0);

  const std::string log = runLog();
  EXPECT_NE(log.find("session record fail_install_20240501_093015 not loadable: others may write it"),
            std::string::npos) << log;
  EXPECT_NE(log.find("session record success_install_20240501_093016 not loadable: larger than 1 MiB"),
            std::string::npos) << log;
  EXPECT_EQ(readAll(work_ / ".lastsession").find("planted.example.com"), std::string::npos);
}

}  // namespace
