// A working folder or a records folder other users can write is refused
// before anything is written, by the wizard and the commands alike; a log
// name someone planted stops the run before the runner starts.

#include <ctime>

#include "install_run_fixture.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
using otx::testing::InstallRunTest;
using otx::testing::PtyDriver;

// Adds a way to run the program once, without a terminal, with the same environment the wizard
// gets.
class UnsafeFolderTest : public InstallRunTest {
 protected:
  // The non-interactive face, run to its end.
  otx::platform::RunOutput command(const std::vector<std::string>& args) const {
    auto o = wizard("success");
    std::vector<std::string> full = {"env"};
    for (const auto& [k, v] : o.env) full.push_back(k + "=" + v);
    full.push_back(otx::testing::otxBinary());
    full.insert(full.end(), args.begin(), args.end());
    // The leading "env" in the list is dropped because runCollect takes the program apart from its
    // arguments; the command runs in the working folder. If it cannot be run at all, the check
    // above fails and an exit code of -1 with empty output comes back.
    auto out = otx::platform::runCollect("env", std::vector<std::string>(full.begin() + 1, full.end()), work_.string());
    EXPECT_TRUE(out);
    return out ? *out : otx::platform::RunOutput{-1, ""};
  }
};

TEST_F(UnsafeFolderTest, AWorkingFolderOthersCanWriteIsRefusedByEveryFaceBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    fs::perms mode;
  };
  // Mode 0777 and mode 0770: in both, someone other than the owner can write to the folder.
  const Case cases[] = {{"world-writable", fs::perms::all},
                        {"group-writable", fs::perms::owner_all | fs::perms::group_all}};
  // The parameter file is written before the folder's mode changes, so the refusal is caused by
  // the mode alone.
  std::ofstream(work_ / "params.json") << R"({"primary_host": "qx1.example.com", "version": "2025.1.0"})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(work_, c.mode);
    auto run = command({"install", "params.json"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("refusing the folder " + work_.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("writable by nobody else"), std::string::npos) << run.output;

    // The wizard must exit with 1 before it switches to the alternate screen.
    PtyDriver d(wizard("success"));
    EXPECT_EQ(d.waitExit(std::chrono::seconds(15)), 1);
    EXPECT_NE(d.output().find("refusing the folder"), std::string::npos) << d.output();
    EXPECT_FALSE(d.screen().altScreen());

    // Nothing was written: no runner call, no project folder and no lock file.
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(fs::exists(work_ / ".SProject"));
    EXPECT_FALSE(fs::exists(work_ / ".SProject.lock"));
  }
  // Sets the folder back to owner-only (0700) once both cases are done.
  fs::permissions(work_, fs::perms::owner_all);
}

TEST_F(UnsafeFolderTest, APlantedRecordsFolderIsRefusedAndItsRecordsNeverShown) {
  // A records folder with mode 0777 that already holds a planted success record.
  fs::create_directory(work_ / "data");
  fs::permissions(work_ / "data", fs::perms::all);
  std::ofstream(work_ / "data" / "success_install_20240501_093015.json")
      << R"({"console_password": "chosen-by-someone-else"})";
  PtyDriver d(wizard("success"));
  EXPECT_EQ(d.waitExit(std::chrono::seconds(15)), 1);
  EXPECT_NE(d.output().find("unsafe records folder"), std::string::npos) << d.output();
  EXPECT_NE(d.output().find("with mode 0777"), std::string::npos) << d.output();
  // The planted record's contents never reach the terminal.
  EXPECT_EQ(d.output().find("chosen-by-someone-else"), std::string::npos);
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(fs::exists(work_ / ".SProject"));
}

TEST_F(UnsafeFolderTest, ALogNameTakenByALinkStopsTheRunBeforeTheRunnerStarts) {
  const fs::path outside = work_ / "outside.txt";
  std::ofstream(outside) << "not the log\n";
  // The log's name carries the program's start time: take every name of the
  // next two minutes.
  for (int ahead = 0; ahead < 120; ++ahead) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() +
                                                               std::chrono::seconds(ahead));
    char stamp[32];
    // The stamp has the form YYYYMMDD_HHMMSS in local time, one name per second, so 120 links
    // cover any start in the next two minutes.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", std::localtime(&t));
    std::error_code ec;
    // The error_code form keeps a link that cannot be made from throwing.
    fs::create_symlink(outside, work_ / (std::string("OTXLog_") + stamp + ".log"), ec);
  }
  PtyDriver d(wizard("success"));
  ASSERT_NO_FATAL_FAILURE(walkToTheRun(d));
  ASSERT_TRUE(d.waitFor("💔 Something went wrong!", std::chrono::seconds(10))) << d.screenText();
  EXPECT_TRUE(d.waitFor("cannot be opened; nothing was started")) << d.screenText();
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(records().empty());
  std::ifstream in(outside);
  // The file behind the links is unchanged, so nothing was written through them.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the log\n");
  // CTRL+E is pressed on the failure screen, and the exit is not awaited.
  d.press("ctrl+e");
}

}  // namespace
