/*
 * Runs checkDependencies through a table of situations with fake hooks. Each case checks the
 * returned outcome, which screens ran and in what order, and whether the docs address was opened.
 * The fake runInline feeds the menu its scripted keys and marks the download done or not, so no
 * terminal or network is used.
 */
#include <gtest/gtest.h>

#include "cli/sarvik_check.h"
#include "cli/sarvik_download_screen.h"
#include "cli/sarvik_menu.h"

namespace otx::cli {
namespace {

// Records what checkDependencies shows and does; the menu is answered with
// `menuKeys`, the download screen is only recorded.
struct FakeOutside {
  bool runnerPresent = false;
  bool terminal = true;
  bool downloadSucceeds = false;
  std::vector<std::string> menuKeys;
  std::vector<std::string> screens;
  std::vector<std::string> browsed;

  SarvikCheckHooks hooks() {
    return {
        .commandExists = [this](std::string_view name) { return runnerPresent && !name.empty(); },
        .openBrowser =
            [this](std::string_view url) -> Status {
          browsed.emplace_back(url);
          return {};
        },
        .runInline = [this](tea::Model model) -> Result<tea::Model> {
          // Feeds each scripted key to the menu's update in order and then returns that same
          // model, so checkDependencies reads the choice from it.
          if (auto* menu = model.as<MenuModel>()) {
            screens.push_back("menu");
            for (const auto& k : menuKeys) menu->update(tea::KeyMsg{k, false});
          } else if (auto* download = model.as<DownloadModel>()) {
            screens.push_back("download");
            // Only done is set, and err and installWarnings stay empty, so startSarvikDownload
            // returns exactly downloadSucceeds.
            download->done = downloadSucceeds;
          }
          return model;
        },
        .canPrompt = [this] { return terminal; },
    };
  }
};

TEST(CheckDependenciesTest, WhatEachSituationShowsAndHowTheProcessEnds) {
  constexpr auto kUsable = RunnerCheck::kUsable;
  constexpr auto kInstalled = RunnerCheck::kInstalled;
  constexpr auto kMissing = RunnerCheck::kMissing;
  struct Case {
    const char* name;
    bool present;
    bool terminal;
    bool force;
    std::vector<std::string> keys;
    bool downloadSucceeds;
    RunnerCheck outcome;
    std::vector<std::string> screens;
    bool browsed;
  };
  // Going by the case names, "enter" alone picks the browser, "j" then "enter" the download, "k"
  // then "enter" exit, and "q" quits with no choice. The no-terminal case scripts "enter" yet
  // expects no screen, which shows the menu is never reached. The forced case without a terminal
  // still downloads.
  const std::vector<Case> cases = {
      {"runner present", true, true, false, {}, false, kUsable, {}, false},
      {"runner present, forced", true, true, true, {}, false, kUsable, {}, false},
      {"forced download", false, true, true, {}, true, kInstalled, {"download"}, false},
      {"forced download that failed", false, true, true, {}, false, kMissing, {"download"}, false},
      {"forced download, no terminal", false, false, true, {}, true, kInstalled, {"download"}, false},
      {"menu: browser", false, true, false, {"enter"}, false, kMissing, {"menu"}, true},
      {"menu: download", false, true, false, {"j", "enter"}, true, kInstalled, {"menu", "download"}, false},
      {"menu: download that failed", false, true, false, {"j", "enter"}, false, kMissing, {"menu", "download"},
       false},
      {"menu: exit", false, true, false, {"k", "enter"}, false, kMissing, {"menu"}, false},
      {"menu: quit", false, true, false, {"q"}, false, kMissing, {"menu"}, false},
      {"no terminal to answer the menu", false, false, false, {"enter"}, false, kMissing, {}, false},
  };
  runner::SarvikSettings settings;
  settings.docsUrl = "https://docs.example.test/install";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fake for each case keeps screens and browsed from carrying over between cases.
    FakeOutside outside;
    outside.runnerPresent = c.present;
    outside.terminal = c.terminal;
    outside.menuKeys = c.keys;
    outside.downloadSucceeds = c.downloadSucceeds;
    EXPECT_EQ(checkDependencies(c.force, settings, outside.hooks()), c.outcome);
    EXPECT_EQ(outside.screens, c.screens);
    EXPECT_EQ(outside.browsed,
              c.browsed ? std::vector<std::string>{settings.docsUrl} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace otx::cli
