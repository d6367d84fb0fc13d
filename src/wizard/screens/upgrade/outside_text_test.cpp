// What the primary server reports, shown on the upgrade screens: nothing of
// it may act on the terminal (clipboard writes, reordering, hidden text).

#include <gtest/gtest.h>

#include "runner/infra_summary.h"
#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/screens/upgrade/cant_upgrade.h"
#include "wizard/screens/upgrade/current_install.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;
using testing::shows;

using OutsideTextTest = testing::ScreenTest;

// An operating-system command asking the terminal to write to its clipboard, ended by BEL. The
// view must lose its ESC and BEL bytes while keeping the printable rest.
const std::string kClipboardWrite = "\x1b]52;c;ZXZpbA==\x07";
const std::string kOverride = "\xe2\x80\xae";  // U+202E

// Bytes a view must never carry from outside: the start of an operating-
// system command, C1 controls, the direction override.
void expectInert(const std::string& view) {
  EXPECT_FALSE(shows(view, "\x1b]")) << view;
  EXPECT_FALSE(shows(view, "\x07")) << view;
  EXPECT_FALSE(shows(view, kOverride)) << view;
  // The two-byte UTF-8 form of U+009B, the C1 control sequence introducer.
  EXPECT_FALSE(shows(view, "\xc2\x9b")) << view;
}

// Each reported value carries one hostile form: the clipboard command in the version, the override
// in the primary host, a C1 control in the replica, and a newline in a compiler name that would
// fake a further line.
TEST_F(OutsideTextTest, CurrentInstallationShowsReportedValuesMadeVisible) {
  Headless<CurrentInstall> h{CurrentInstall()};
  h.init().send(ReceiveDataMsg{{{"current_version", "2023.8.11" + kClipboardWrite},
                                {"primary_host", "qx1" + kOverride + "tset.example"},
                                {"replica_host", std::string("r\xc2\x9b" "2J")},
                                {"compiler_hosts", Strings{"c1\nDatabase server: fake"}},
                                {kToggledControlsKey, false},
                                {kCurrentStepKey, 3},
                                {kTotalStepsKey, 6}}});
  const auto v = h.view();
  expectInert(v);
  // Invisible and control characters are shown by code point in angle brackets, so the operator
  // still sees that they are there.
  EXPECT_TRUE(shows(v, "qx1<U+202E>tset.example")) << v;
  EXPECT_TRUE(shows(v, "]52;c;ZXZpbA==")) << v;
  EXPECT_TRUE(shows(v, "r<U+009B>2J")) << v;
  EXPECT_TRUE(shows(v, "Compilers: c1\\nDatabase server: fake")) << "a reported value stays on its own line";
}

// The cannot-upgrade screen also prints the download address it is given, so that text is checked
// along with the installed summary shown behind CTRL+D.
TEST_F(OutsideTextTest, CannotUpgradeShowsReportedValuesMadeVisible) {
  runner::InfraSummary installed;
  installed.qxVersion = "2026.1.0" + kClipboardWrite;
  installed.primaryHost = "qx1" + kOverride + "tset.example";
  installed.compilers = {"c1\xc2\x9b", "c2"};
  installed.databaseHost = "db\nPrimary host: fake";
  Headless<CantUpgrade> h{CantUpgrade(installed, {{"2025.11.3", "September 2026", "latest"}},
                                      "https://downloads.example.test/" + kOverride)};
  h.init().send(ReceiveDataMsg{{{kConfigKey, StringMap{{kConfigVersion, "v1.3.18"}}}, {kToggledControlsKey, false}}});
  expectInert(h.view());
  EXPECT_TRUE(shows(h.view(), "https://downloads.example.test/<U+202E>"));
  h.key("ctrl+d");
  const auto details = h.view();
  expectInert(details);
  EXPECT_TRUE(shows(details, "Primary host: qx1<U+202E>tset.example")) << details;
  EXPECT_TRUE(shows(details, "Compilers: c1<U+009B>, c2")) << details;
  // A newline inside a value is shown as a backslash followed by n, which keeps a fake label from
  // starting its own line.
  EXPECT_TRUE(shows(details, "Database host: db\\nPrimary host: fake")) << details;
}

}  // namespace
}  // namespace otx::wizard
