/*
 * Builds a complete entry screen the way a screen author would, and drives it headless through
 * typing, a failed validation, the help page, the key-help toggle and a valid entry that quits. A
 * second test checks the title's progress and that window sizes pass through the chrome.
 */
#include "wizard/toolkit/screen_chrome.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "tea/model.h"
#include "ui/text.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {
namespace {

using enum Control;

// ---- A whole entry screen as a screen author writes it: title, text input,
// validation, key help, help page and footer (header and source together are
// this block).
class HostScreen {
 public:
  HostScreen() : chrome_("Install - Primary server", "primary.md", createKeyMap({kContinue, kBack, kExit})) {
    input_.setPlaceholder("primary.example.com");
    input_.setCharLimit(253);
  }
  tea::Cmd init() { return input_.focus(); }
  tea::Next update(const tea::Msg& msg) {
    // The chrome sees each message first, so CTRL+H and CTRL+K never reach the text input.
    if (chrome_.update(msg)) return {};
    if (const auto* key = std::any_cast<tea::KeyMsg>(&msg)) {
      if (chrome_.keys.matches(kContinue, *key)) {
        valid_ = isValidFQDN(input_.value());
        // An invalid host keeps the screen open and shows the error, and a valid one quits.
        return valid_ ? tea::quit() : tea::Cmd{};
      }
      if (chrome_.keys.matches(kExit, *key)) return tea::quit();
    }
    // Typed characters, backspace and other keys go to the input.
    return input_.update(msg);
  }
  std::string view() const {
    std::string body = "Enter the primary server's fully qualified domain name.\n\n" + input_.view() + "\n";
    // valid_ changes only on ENTER, so the error stays until the next ENTER passes.
    if (!valid_) body += errorStyle("- Invalid hostname") + "\n";
    return chrome_.view(body);
  }

 private:
  ScreenChrome chrome_;
  ui::TextInput input_ = textInput();
  bool valid_ = true;
};
// ---- end of the screen.

class ScreenChromeTest : public ::testing::Test {
 protected:
  // A small 80 by 16 terminal keeps the expected rows short.
  void SetUp() override { noteTerminalSize(80, 16); }
  void TearDown() override { noteTerminalSize(0, 0); }
  static std::vector<std::string> rows(const std::string& view) {
    std::vector<std::string> out;
    for (auto line : ui::splitLines(view)) out.emplace_back(line);
    return out;
  }
};

TEST_F(ScreenChromeTest, AnEntryScreenGetsTheWholeAnatomy) {
  testing::Headless<HostScreen> screen{HostScreen{}};
  screen.init();
  auto lines = rows(screen.view());
  // The page fills the noted height, so the view has exactly 16 rows.
  ASSERT_EQ(lines.size(), 16u);
  // The title has 24 characters and is padded to 80. Step and total are 0, so no progress is
  // shown.
  EXPECT_EQ(lines[0], "Install - Primary server" + std::string(56, ' '));
  EXPECT_EQ(lines[1], std::string(80, '_'));
  EXPECT_EQ(lines[3], "Enter the primary server's fully qualified domain name.");
  EXPECT_TRUE(lines[14].starts_with("ENTER:  continue")) << lines[14];
  // The full key help ends on the terminal's last rows, with its toggle on the last one.
  EXPECT_TRUE(lines[15].starts_with("CTRL+K: hide keyboard shortcuts")) << lines[15];

  screen.type("localhost").key("enter");
  EXPECT_FALSE(screen.quitRequested());
  EXPECT_NE(screen.view().find("- Invalid hostname"), std::string::npos);
  // CTRL+H opens the help page and CTRL+F closes it. Neither adds text to the input.
  screen.key("ctrl+h").key("ctrl+f");
  EXPECT_EQ(screen.view().find("ctrl"), std::string::npos) << "screen keys never reach the input";

  screen.key("ctrl+k");
  lines = rows(screen.view());
  // After the toggle, the short key help fits on one line.
  EXPECT_EQ(lines.back(), "CTRL+K: show keyboard shortcuts  CTRL+H: help");

  screen.key("ctrl+h");
  EXPECT_TRUE(screen.view().starts_with("Install - Primary server - Help"));
  EXPECT_NE(screen.view().find("Primary server"), std::string::npos);
  EXPECT_TRUE(screen.view().ends_with("Press any key to return"));
  screen.key("enter");
  EXPECT_FALSE(screen.quitRequested()) << "enter only closes the help page";
  EXPECT_NE(screen.view().find("- Invalid hostname"), std::string::npos);

  // Nine backspaces erase "localhost".
  for (int i = 0; i < 9; ++i) screen.key("backspace");
  screen.type("primary.example.com").key("enter");
  EXPECT_TRUE(screen.quitRequested());
}

TEST_F(ScreenChromeTest, ProgressAndResize) {
  ScreenChrome chrome("Install - Version", "version.md", createKeyMap({kUpDownNav, kContinue, kBack, kExit}));
  chrome.step = 6;
  chrome.total = 17;
  // 6 of 17 steps shows 35%.
  EXPECT_TRUE(rows(ui::stripAnsi(chrome.view("body")))[0].ends_with("Progress: 35%"));
  EXPECT_FALSE(chrome.update(tea::WindowSizeMsg{30, 10})) << "sizes reach the screen too";
  EXPECT_EQ(chrome.help.width(), 30);
  // ENTER is a screen key, not the chrome's, so it is not taken.
  EXPECT_FALSE(chrome.update(tea::KeyMsg{"enter", false}));
  // A message that is neither a key nor a size is ignored.
  EXPECT_FALSE(chrome.update(std::string("not a key")));
}

}  // namespace
}  // namespace otx::wizard
