// Every screen the wizard can show, step or overlay, is asked for its key map
// and then tried with each key the wizard's controls use: a key the screen
// reacts to (a command, a replacement, a changed view) must be in its map, and
// every key its key help draws must be one it reacts to. Each screen is given
// what it shows (a full store, a run's output, saved sessions) so that its
// lists and boxes have something to move through.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/headless.h"
#include "ui/text.h"
#include "wizard/run/plan_run_test_util.h"
#include "wizard/session_test_util.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/entry/exit_warning.h"
#include "wizard/screens/entry/final_screen.h"
#include "wizard/screens/entry/install_type.h"
#include "wizard/screens/entry/load_session.h"
#include "wizard/screens/run/install_success.h"
#include "wizard/screens/run/retry_run.h"
#include "wizard/screens/run/run_failure.h"
#include "wizard/screens/runner_install/install_sarvik_failed.h"
#include "wizard/screens/screen_set.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/preflight/preflight_screen.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/fetch_install_details.h"
#include "wizard/screens/upgrade/convert_progress.h"
#include "wizard/screens/upgrade/install_details_fail.h"
#include "wizard/screens/upgrade/upgrade_progress.h"
#include "wizard/screens/upgrade/upgrade_success.h"
#include "wizard/screens/upgrade/vrenk_warning.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::FakeRunner;
using testing::ScreenTest;

// The keys of every control and of the frame, and keys no control uses.
const std::vector<std::string>& probedKeys() {
  static const std::vector<std::string> keys = {
      "enter", "tab",    "up",     "down",   "pgup",   "pgdown", "esc",    "ctrl+b", "ctrl+c", "ctrl+d",
      "ctrl+e", "ctrl+f", "ctrl+g", "ctrl+h", "ctrl+k", "ctrl+l", "ctrl+n", "ctrl+o", "ctrl+r", "ctrl+s",
      "ctrl+t", "ctrl+w", "ctrl+x", "ctrl+y", "f1",     "shift+tab"};
  return keys;
}

struct Probe {
  std::string name;
  tea::Model screen;
};

struct Size {
  int width, height;
};

// A screen as it stands once it knows the terminal, without its init: no
// runner, download or folder read starts.
tea::Model sized(tea::Model screen, Size size) {
  screen.update(tea::WindowSizeMsg{size.width, size.height});
  return screen;
}

KeyMap keysOf(tea::Model screen) {
  tea::Cmd answer = screen.update(AskKeysMsg{}).cmd;
  if (!answer) return {};
  tea::Msg msg = answer();
  auto* keys = std::any_cast<KeysMsg>(&msg);
  return keys ? keys->keys : KeyMap{};
}

bool reactsTo(const tea::Model& screen, const std::string& key) {
  tea::Model copy = screen;
  const std::string before = copy.view();
  tea::Next next = copy.update(tea::KeyMsg{key, false});
  return next.cmd || next.replacement || copy.view() != before;
}

// A key reacts after one of a few moves that leave room for it (a list
// already at its top ignores "up", a box at its bottom ignores "pgdown").
bool reactsAfterAMove(const tea::Model& screen, const std::string& key) {
  if (reactsTo(screen, key)) return true;
  const std::vector<std::vector<std::string>> moves = {{"down"}, {"pgup"}, {"up"}, {"pgdown"}, {"tab"},
                                                        {"x", "enter", "x"}};
  for (const auto& keys : moves) {
    tea::Model moved = screen;
    for (const auto& k : keys) moved.update(tea::KeyMsg{k, false});
    if (reactsTo(moved, key)) return true;
  }
  return false;
}

// A store as a finished walk leaves it: more lines than the summaries' boxes
// show at once on a short terminal.
Values filledStore() {
  Strings compilers;
  for (int i = 1; i <= 8; ++i) compilers.push_back("compiler" + std::to_string(i) + ".example.test");
  return {{"version", std::string("2025.11.3")},
          {"current_version", std::string("2023.8.11")},
          {"upgrade_version", std::string("2025.11.3")},
          {"download_mode", std::string("online")},
          {"primary_host", std::string("qx1.example.test")},
          {"replica_host", std::string("qx2.example.test")},
          {"dns_alt_names", Strings{"alt1.example.test", "alt2.example.test"}},
          {"sshUser", std::string("admin")},
          {"sshKeyPath", std::string("/keys/id")},
          {"compiler_hosts", compilers},
          {"primary_postgresql_host", std::string("db1.example.test")},
          {"replica_postgresql_host", std::string("db2.example.test")},
          {"managed_node_count", 3000},
          {"disaster_recovery_enabled", true},
          {"sshCredentialsRequired", true}};
}

// The store a screen is shown with: the review and the current installation
// list every compiler, and with many they are longer than their boxes on a
// short terminal.
Values storeFor(ScreenId screen) {
  Values values = filledStore();
  if (screen == ScreenId::kSummary || screen == ScreenId::kCurrentInstall) {
    Strings compilers;
    for (int i = 1; i <= 40; ++i) compilers.push_back("compiler" + std::to_string(i) + ".example.test");
    values[kCompilerHostsKey] = compilers;
    values[kManagedNodeCountKey] = std::string("3000");  // as the sizing screen stores it
  }
  return values;
}

// Lines that differ, more than any failure screen's box holds.
std::vector<std::string> runOutput() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("output line " + std::to_string(i));
  return lines;
}

// Discovery as it stands after a run that printed more milestones than its
// box shows (the run failed, so it went no further).
tea::Model discoveryAfterItsRun() {
  FakeRunner runner;
  for (int i = 1; i <= 30; ++i) runner.lines.push_back("Started task " + std::to_string(i) + " on qx1");
  runner.status = 1;
  Values values = filledStore();
  values[kConfigKey] = StringMap{{kConfigLogFile, "OTXLog_1.log"}};
  Headless<tea::Model> h(tea::Model(fetchInstallDetailsScreen({.run = runner.hooks(), .offered = {}, .downloadPage = ""})));
  h.init().send(ReceiveDataMsg{values});
  return *h.as<tea::Model>();
}

// The preflight checks once they have ended, with `results`.
tea::Model preflightAfterItsChecks(preflight::CheckResults results) {
  PreflightChecks checks = [results](const preflight::Inventory&, const preflight::PreflightOptions&,
                                     std::function<void(const preflight::CheckResults&)>, preflight::RunCanceller) {
    return results;
  };
  Headless<tea::Model> h(tea::Model(PreflightScreen(Mode::kInstall, checks)));
  h.init().send(ReceiveDataMsg{filledStore()});
  return *h.as<tea::Model>();
}

std::vector<Probe> everyScreen() {
  std::vector<Probe> out;
  const auto lines = runOutput();
  const auto source = stepScreens();
  for (Mode mode : {Mode::kInstall, Mode::kUpgrade}) {
    const auto rows = mode == Mode::kInstall ? installSteps({}) : upgradeSteps({});
    for (const auto& stage : rows) {
      for (const auto& row : stage) {
        std::optional<tea::Model> screen =
            row.screen == ScreenId::kFetchInstallDetails ? discoveryAfterItsRun() : source(row.screen, mode);
        if (!screen) continue;
        // The store's answer, as the screen's init would have it (the
        // request itself is not made: no runner or folder read starts).
        screen->update(ReceiveDataMsg{storeFor(row.screen)});
        out.push_back({"step " + std::to_string(static_cast<int>(row.screen)) +
                           (mode == Mode::kInstall ? " install" : " upgrade"),
                       std::move(*screen)});
      }
    }
  }
  const EntryScreens entry = entryScreens(SessionHooks{});
  out.push_back({"install type", entry.choice()});
  out.push_back({"exit warning", entry.exitWarning()});
  out.push_back({"session list", entry.sessionList()});
  out.push_back({"final", tea::Model(FinalScreen("Install - Review and install"))});
  out.push_back({"install success", tea::Model(InstallSuccess("log", "params", "qx.test", 3, 4))});
  out.push_back({"upgrade success",
                 tea::Model(UpgradeSuccess({"log", "params", "qx.test", "2023.1.0", "2023.2.0"}))});
  out.push_back({"upgrade success, host key hint",
                 tea::Model(UpgradeSuccess({"log", "params", "qx.test", "2023.1.0", "2024.1.0"}))});
  out.push_back({"host key warning", tea::Model(VrenkWarning())});
  out.push_back({"cannot upgrade", tea::Model(CantUpgrade({}, {}, "https://example.test"))});
  out.push_back({"install failure", tea::Model(RunFailure(installFailureTexts(), lines, "log", "params"))});
  out.push_back({"upgrade failure", tea::Model(RunFailure(upgradeFailureTexts(), lines, "log", "params"))});
  out.push_back({"discovery failure", tea::Model(installDetailsFail(lines, "log"))});
  out.push_back({"conversion failure", tea::Model(convertFail(lines, "log", "params"))});
  out.push_back({"retry install", tea::Model(RetryRun(Mode::kInstall))});
  out.push_back({"retry upgrade", tea::Model(RetryRun(Mode::kUpgrade))});
  out.push_back({"runner installation failed", tea::Model(InstallSarvikFailed(lines, "log", Mode::kInstall))});
  preflight::CheckResults results;
  for (int i = 1; i <= 40; ++i) {
    results.push_back({preflight::kSshPortCheck, "compiler" + std::to_string(i) + ".example.test",
                       preflight::Outcome::kPass, "port 22 accepts connections"});
  }
  out.push_back({"preflight, passed", preflightAfterItsChecks(results)});
  results.push_back({preflight::kSudoCheck, "qx1.example.test", preflight::Outcome::kFail, "no sudo"});
  out.push_back({"preflight, failed", preflightAfterItsChecks(results)});
  return out;
}

// The runner installation's box fills only from a running download and
// installation; runner_install_test.cpp scrolls it.
const std::set<std::string> kFilledOnlyByItsRun = {"step 19 install", "step 19 upgrade"};

class ScreenKeysTest : public ScreenTest {};

TEST_F(ScreenKeysTest, EveryScreenReactsToTheKeysOfItsMapAndShowsOnlyThose) {
  // Two saved sessions, so the session list has one to move to and open.
  testing::TempWorkDir dir;
  std::filesystem::create_directory("data");
  testing::writeText("data/fail_install_1.json", R"({"primary_host": "one.example.test"})");
  testing::writeText("data/success_install_2.json", R"({"primary_host": "two.example.test"})");
  // Short terminals, where every box has more than it shows, and the usual one.
  const Size sizes[] = {{100, 20}, {100, 24}, {100, 30}};
  // A drawn key must react at one of the short sizes at least: a box that
  // holds all it has at one size has nothing to scroll.
  std::map<std::string, bool> drawnReacts;
  for (const Size size : sizes) {
    noteTerminalSize(size.width, size.height);
    const auto screens = everyScreen();
    ASSERT_GT(screens.size(), 40u);
    for (const auto& probe : screens) {
      const std::string where = probe.name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
      const tea::Model screen = sized(probe.screen, size);
      const KeyMap keys = keysOf(screen);
      const auto drawn = keys.drawn();
      EXPECT_FALSE(drawn.empty()) << where << ": no key map, or one that draws nothing";
      for (const auto& key : probedKeys()) {
        if (reactsTo(screen, key)) {
          EXPECT_TRUE(keys.handles(tea::KeyMsg{key, false})) << where << " reacts to " << key << " outside its map";
        }
      }
      if (size.height > 24 || kFilledOnlyByItsRun.contains(probe.name)) continue;
      for (const auto& binding : drawn) {
        if (binding.keys().empty() || binding.keys().front().empty()) continue;  // a blank row
        bool any = false;
        for (const auto& key : binding.keys()) any = any || reactsAfterAMove(screen, key);
        drawnReacts[probe.name + " shows " + binding.help().key + " " + binding.help().desc] |= any;
      }
    }
  }
  for (const auto& [what, reacts] : drawnReacts) EXPECT_TRUE(reacts) << what << " but reacts to none of its keys";
}

// Every screen laid out from the space it has, at the sizes operators use:
// no line wider than the terminal, nothing past its last row, and every key
// of the key help drawn.
TEST_F(ScreenKeysTest, EveryScreenFitsEverySize) {
  testing::TempWorkDir dir;
  std::filesystem::create_directory("data");
  testing::writeText("data/fail_install_1.json", R"({"primary_host": "one.example.test"})");
  const Size sizes[] = {{60, 20}, {80, 24}, {100, 30}, {200, 60}};
  for (const Size size : sizes) {
    noteTerminalSize(size.width, size.height);
    for (const auto& probe : everyScreen()) {
      const std::string where = probe.name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
      const tea::Model screen = sized(probe.screen, size);
      const std::string view = ui::stripAnsi(screen.view());
      EXPECT_LE(ui::blockHeight(view), size.height) << where << "\n" << view;
      EXPECT_LE(ui::blockWidth(view), size.width) << where << "\n" << view;
      const std::string flat = [&] {
        std::string out;
        for (char c : view) {
          if (c != '\n') out += c;
        }
        return out;
      }();
      for (const auto& binding : keysOf(screen).drawn()) {
        if (binding.help().key.empty()) continue;
        EXPECT_NE(flat.find(binding.help().key), std::string::npos)
            << where << " lost " << binding.help().key << " " << binding.help().desc << "\n" << view;
      }
    }
  }
  noteTerminalSize(0, 0);
}

}  // namespace
}  // namespace otx::wizard
