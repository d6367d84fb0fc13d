/*
 * Tests three things: that every embedded help page is carried with its links resolved, that an
 * oversize page scrolls inside a ScreenFrame and closes on other keys, and that environment link
 * settings reach pages only as plain addresses. The terminal size is set with noteTerminalSize and
 * reset to 0x0 at the end. That way later tests fall back to the real or default size.
 */
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "ui/text.h"
#include "wizard/screen_frame.h"
#include "wizard/toolkit/asset.h"
#include "wizard/toolkit/help_links.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {
namespace {

// The pages the build must carry; their count is compared with helpPages(), so a page added on one
// side only fails.
constexpr const char* kPages[] = {
    "installType.md",       "loadsession.md",         "managingNodes.md",   "disasterRecovery.md",
    "P1Compilers.md",       "P1Summary.md",           "version.md",         "versionUpgrade.md",
    "direct_download.md",   "upgradeType.md",         "sshCredentials.md",  "sshCredentialsUpgrade.md",
    "primary.md",           "primaryReplica.md",      "database.md",        "databaseReplica.md",
    "compilers.md",         "summary.md",             "summaryUpgrade.md",  "installSarvik.md",
    "installSarvikUpgrade.md", "primaryUpgrade.md",   "convertUpgrade.md",  "convertUpgradeSuccess.md",
    "preflight.md",
};

TEST(HelpPages, EveryScreensPageIsCarriedWithItsLinksResolved) {
  EXPECT_EQ(helpPages().size(), std::size(kPages));
  for (const char* name : kPages) {
    const auto page = asset(name);
    ASSERT_TRUE(page) << page.error().message();
    EXPECT_TRUE(page->starts_with("# ")) << name;
    EXPECT_EQ(page->find("{{"), std::string::npos) << name << " has an unresolved link";
    // Checks the rendered form too, not only the source text.
    EXPECT_EQ(markdownViewPort(*page).find("{{"), std::string::npos) << name;
  }
  EXPECT_FALSE(asset("loadSession.md")) << "names are compared exactly";
}

// The longest page at 80x24 does not fit: the arrow and page keys scroll it
// to its last line, a mark says whether more follows, and any other key
// closes it. At 200x60 it fits, and an arrow closes it as any key does.
TEST(HelpPages, APageTallerThanTheScreenScrollsAndAnyOtherKeyClosesIt) {
  auto key = [](const char* name) { return tea::Msg(tea::KeyMsg{name}); };
  // Each frame opens its help page with CTRL+H as soon as it is built, so the views below show the
  // help page.
  auto frameWithHelp = [] {
    ScreenFrame frame({.title = "Install - Infrastructure summary",
                       .helpPage = "P1Summary.md",
                       .keys = createKeyMap({Control::kContinue, Control::kBack, Control::kExit})});
    frame.handle(tea::Msg(tea::KeyMsg{"ctrl+h"}));
    return frame;
  };
  const auto page = asset("P1Summary.md");
  ASSERT_TRUE(page);
  // Last non-blank line of the text: for "a\nb\n" end is 2, start is 1 and the result is "b"; it
  // marks whether the page's bottom is on screen.
  auto lastLine = [](const std::string& text) {
    auto end = text.find_last_not_of("\n ");
    auto start = text.rfind('\n', end);
    return text.substr(start + 1, end - start);
  };

  // Noted before the frame is built, so the help page renders at 80x24 from the start.
  noteTerminalSize(80, 24);
  const std::string whole = ui::stripAnsi(*renderHelpPage(*page, 80));
  const std::string last = lastLine(whole);
  ScreenFrame frame = frameWithHelp();
  std::string view = ui::stripAnsi(frame.view("body"));
  ASSERT_NE(view.find("Infrastructure summary - Help"), std::string::npos) << view;
  EXPECT_NE(view.find("More below"), std::string::npos) << view;
  EXPECT_EQ(view.find(last), std::string::npos) << "the page's last line is below the screen";
  // The scroll mark takes a row of the page's own room, so the whole view still fits 24 rows.
  EXPECT_EQ(ui::blockHeight(view), 24) << view;
  // At most 20 page-downs, stopping once the end mark shows; a page that never reaches its end
  // fails the checks below instead of looping.
  for (int i = 0; i < 20 && view.find("End of the page") == std::string::npos; ++i) {
    frame.handle(key("pgdown"));
    view = ui::stripAnsi(frame.view("body"));
  }
  EXPECT_NE(view.find(last), std::string::npos) << view;
  EXPECT_NE(view.find("End of the page"), std::string::npos) << view;
  EXPECT_EQ(ui::blockHeight(view), 24) << view;
  // One line up leaves the bottom, so the mark goes back to "More below".
  frame.handle(key("up"));
  EXPECT_NE(ui::stripAnsi(frame.view("body")).find("More below"), std::string::npos);
  // "x" is not a line or page key, so the page closes and the heading disappears.
  frame.handle(key("x"));
  EXPECT_EQ(ui::stripAnsi(frame.view("body")).find("- Help"), std::string::npos) << "any other key closes it";

  // At this size the page fits and does not scroll, so even an arrow key closes it.
  noteTerminalSize(200, 60);
  ScreenFrame roomy = frameWithHelp();
  view = ui::stripAnsi(roomy.view("body"));
  EXPECT_NE(view.find(last), std::string::npos) << view;
  EXPECT_EQ(view.find("More below"), std::string::npos) << view;
  roomy.handle(key("down"));
  EXPECT_EQ(ui::stripAnsi(roomy.view("body")).find("- Help"), std::string::npos) << "a page that fits closes";
  // Zero sends terminalWidth and terminalHeight back to the terminal or defaults for the tests
  // that follow.
  noteTerminalSize(0, 0);
}

using otx::testing::ScopedEnv;

TEST(HelpLinks, SettingsGiveTheAddressesAndCannotBreakTheMarkdown) {
  const std::string fallback = helpLink("OTX_NODE_COUNT_DOCS_URL");
  EXPECT_TRUE(fallback.starts_with("https://"));
  {
    ScopedEnv env("OTX_NODE_COUNT_DOCS_URL", "https://docs.test/nodes");
    EXPECT_EQ(resolveHelpLinks("[count]({{OTX_NODE_COUNT_DOCS_URL}}) and {{OTX_UNKNOWN}}"),
              "[count](https://docs.test/nodes) and {{OTX_UNKNOWN}}");
    // The override shows in the page fetched through asset, so links are resolved when a page is
    // looked up.
    EXPECT_NE(asset("managingNodes.md")->find("(https://docs.test/nodes)"), std::string::npos);
  }
  // Each value must be rejected so the fallback, which lacks "x.test", is returned: a bracket
  // ending the link, two non-http schemes, a blank, and three with bytes beyond printable ASCII.
  for (const char* bad : {"https://x.test/a) [click](https://evil.test", "javascript:alert(1)", "ftp://x.test",
                          "https://x.test/a b",
                          "https://x.test/\xE2\x80\xAE" "a", "https://x.test/\xE2\x80\x8B",
                          "https://x.test/\xC2\x9B" "31m"}) {
    ScopedEnv env("OTX_RELEASE_TRACKS_DOCS_URL", bad);
    EXPECT_EQ(helpLink("OTX_RELEASE_TRACKS_DOCS_URL").find("x.test"), std::string::npos) << bad;
  }
  {
    ScopedEnv env("OTX_SARVIK_DOCS_URL", "https://runner.test/install");
    EXPECT_EQ(helpLink("OTX_SARVIK_DOCS_URL"), "https://runner.test/install") << "one setting with the menu";
  }
  // An unclosed "{{" leaves the text unchanged.
  EXPECT_EQ(resolveHelpLinks("{{ unclosed"), "{{ unclosed");
  EXPECT_EQ(helpLink("PATH"), "") << "only link settings are read";
}

}  // namespace
}  // namespace otx::wizard
