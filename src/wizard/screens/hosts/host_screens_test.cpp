/*
 * Tests the host field and host list screens by driving them without a terminal. Each test sends
 * keys and ReceiveDataMsg values to a fresh screen. It then checks the messages the screen
 * delivered, the last values it saved and the text it renders.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/screens/hosts/host_field_screen.h"
#include "wizard/screens/hosts/host_list_screen.h"
#include "wizard/screens/screen_test_util.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

using otx::testing::Headless;

using HostScreensTest = testing::ScreenTest;
using testing::lastSave;
using testing::shows;
using testing::showsWrapped;

TEST_F(HostScreensTest, EnterMovesOnOnlyWithAFullyQualifiedName) {
  struct Case {
    std::string typed;
    bool accepted;
  };
  // The rejected cases are an empty name, a single label, a leading space, an empty label, an
  // underscore, a non-ASCII letter and a 64-character label; only the plain three-label name
  // passes.
  const Case cases[] = {
      {"", false}, {"primary", false}, {" primary.example.com", false}, {"a..example.com", false},
      {"under_score.example.com", false}, {"prímary.example.com", false},
      {std::string(64, 'a') + ".example.com", false}, {"primary.example.com", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new screen per case, so neither valid_ nor the delivered messages carry over from an
    // earlier case.
    Headless<HostFieldScreen> h{primaryServerScreen()};
    h.init().type(c.typed).key("enter");
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(shows(h.view(), "- Invalid hostname"), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(readText(*lastSave(h), "primary_host"), c.typed);
    }
    if (!c.accepted) {
      // A rejected ENTER must save nothing, not even the invalid text.
      EXPECT_FALSE(lastSave(h));
    }
  }
}

TEST_F(HostScreensTest, BackAndExitKeepWhatWasTypedUnchecked) {
  struct Case {
    const char* name;
    std::function<HostFieldScreen()> make;
    const char* key;
    const char* storeKey;
    bool savesOnExit;
  };
  // Only the primary server screen leaves on CTRL+E without saving.
  const Case cases[] = {
      {"primary", primaryServerScreen, "primary_host", "primary_host", false},
      {"replica", primaryReplicaScreen, "replica_host", "replica_host", true},
      {"database", databaseScreen, "primary_postgresql_host", "primary_postgresql_host", true},
      {"database replica", databaseReplicaScreen, "replica_postgresql_host", "replica_postgresql_host", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless<HostFieldScreen> back{c.make()};
    // Back saves the text even though it would fail the name check.
    back.init().type("not valid").key("ctrl+b");
    EXPECT_EQ(back.deliveredOf<PrevScreenMsg>().size(), 1u);
    EXPECT_EQ(readText(*lastSave(back), c.storeKey), "not valid");

    Headless<HostFieldScreen> exit{c.make()};
    exit.init().type("db").key("ctrl+e");
    EXPECT_EQ(exit.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
    EXPECT_EQ(lastSave(exit).has_value(), c.savesOnExit);
  }
}

TEST_F(HostScreensTest, ShowsTheStoredHostAndItsStep) {
  Headless<HostFieldScreen> h{databaseScreen()};
  // Step 5 of 10 in the received data must show as 50% progress, and the stored host must appear
  // in the field after the prompt.
  h.init().send(ReceiveDataMsg{{{"primary_postgresql_host", std::string("db.example.com")},
                                {kCurrentStepKey, 5}, {kTotalStepsKey, 10}}});
  EXPECT_TRUE(shows(h.view(), "Install - Database"));
  EXPECT_TRUE(shows(h.view(), "Progress: 50%"));
  EXPECT_TRUE(shows(h.view(), "Enter the hostname for your database server:\n> db.example.com"));
  // ENTER accepts the received value without anything being typed.
  h.key("enter");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);
}

TEST_F(HostScreensTest, CtrlNChecksEveryNonEmptyLineCountingEmptyOnes) {
  struct Case {
    const char* name;
    bool compilers;
    // Each character is sent as typed text, and each newline as an ENTER press.
    std::string typed;  // "\n" typed as ENTER
    bool proceeds;
    const char* error;  // empty: none
    Strings saved;
  };
  const Case cases[] = {
      {"alt names, line 3 bad", false, "qx.example.com\n\nbad_name.example.com", false,
       "- The following lines have invalid DNS alt names: 3", {}},
      {"alt names empty", false, "", true, "", {}},
      {"alt names two", false, "a.example.com\n\nb.example.com\n", true, "",
       {"a.example.com", "b.example.com"}},
      {"compilers empty", true, "", false, "- Enter at least one valid compiler hostname", {}},
      {"compilers one bad", true, "c1.example.com\nc2", false,
       "- The following lines have invalid compiler hostnames: 2", {}},
      {"compilers two", true, "c1.example.com\nc2.example.com", true, "", {"c1.example.com", "c2.example.com"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless<HostListScreen> h{c.compilers ? compilerHostsScreen() : altDnsScreen()};
    h.init();
    // The key help has to list CTRL+N, because that key is the only way to move on.
    EXPECT_TRUE(shows(h.view(), "CTRL+N: next")) << "the only way on is in the key help\n" << h.view();
    for (char ch : c.typed) ch == '\n' ? (void)h.key("enter") : (void)h.type(std::string(1, ch));
    h.key("ctrl+n");
    EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), c.proceeds ? 1u : 0u);
    if (*c.error) {
      EXPECT_TRUE(shows(h.view(), c.error)) << h.view();
    }
    // An empty error string marks a passing case, in which the "at least one" error must be
    // absent.
    if (c.compilers && *c.error == 0) {
      EXPECT_FALSE(shows(h.view(), "- Enter at least one")) << h.view();
    }
    if (c.proceeds) {
      EXPECT_EQ(readStrings(*lastSave(h), c.compilers ? "compiler_hosts" : "dns_alt_names"), c.saved);
    }
  }
}

TEST_F(HostScreensTest, TheAreaGrowsWithItsLinesUpToTen) {
  Headless<HostListScreen> h{compilerHostsScreen()};
  h.init().send(ReceiveDataMsg{{{"compiler_hosts", Strings{"a.example.com", "b.example.com", "c.example.com"}}}});
  // Each visible row of the area starts with the ">" prompt, so counting that character counts the
  // rows.
  auto lines = [&] {
    auto v = h.view();
    return std::count(v.begin(), v.end(), '>');
  };
  EXPECT_EQ(lines(), 4);  // three hosts and room for one more
  EXPECT_TRUE(shows(h.view(), "a.example.com"));
  // Twenty-five more lines would take the area far past ten rows, so this shows the cap holds.
  for (int i = 0; i < 25; ++i) h.type("x.example.com").key("enter");
  EXPECT_EQ(lines(), 10);
}

TEST_F(HostScreensTest, TheCompilerLeadInNamesTheCountTheSizingDecided) {
  struct Case {
    Values data;
    const char* text;
  };
  const Case cases[] = {
      {{}, "Optionally, you can add compilers to your installation."},
      {{{"p1_compiler_count", 1}}, "You determined that 1 compiler would be sufficient"},
      {{{"p1_compiler_count", 1}, {"p1_suggested_compiler_count", 3.0}},
       "You determined that 3 compilers would be sufficient"},
  };
  for (const auto& c : cases) {
    Headless<HostListScreen> h{compilerHostsScreen()};
    h.init().send(ReceiveDataMsg{c.data});
    EXPECT_TRUE(shows(h.view(), c.text)) << h.view();
  }
}

TEST_F(HostScreensTest, FewerCompilersThanSizedAreTakenWithACaution) {
  Headless<HostListScreen> h{compilerHostsScreen()};
  h.init().send(ReceiveDataMsg{{{"p1_suggested_compiler_count", 3.0}}});
  EXPECT_FALSE(shows(h.view(), "the sizing suggested")) << "nothing entered yet";
  // One valid line plus an invalid one counts as one host entered.
  h.type("c1.example.com").key("enter").type("not valid");
  EXPECT_TRUE(showsWrapped(h.view(), "- 1 compiler host entered, fewer than the 3 the sizing suggested")) << h.view();
  // Nine backspaces remove the nine characters of "not valid".
  h.key("backspace").key("backspace").key("backspace").key("backspace").key("backspace").key("backspace");
  h.key("backspace").key("backspace").key("backspace");
  h.type("c2.example.com").key("enter").type("c3.example.com");
  // With three valid hosts the count is met and the caution is gone.
  EXPECT_FALSE(shows(h.view(), "the sizing suggested")) << h.view();
  h.key("ctrl+n");
  EXPECT_EQ(h.deliveredOf<NextScreenMsg>().size(), 1u);

  // Fewer still proceed: a caution, not a refusal.
  Headless<HostListScreen> fewer{compilerHostsScreen()};
  // A count of 2 with one host entered still moves on.
  fewer.init().send(ReceiveDataMsg{{{"p1_compiler_count", 2}}}).type("c1.example.com").key("ctrl+n");
  EXPECT_EQ(fewer.deliveredOf<NextScreenMsg>().size(), 1u);
}

TEST_F(HostScreensTest, ListBackAndExitSaveWithoutChecking) {
  for (const char* key : {"ctrl+b", "ctrl+e"}) {
    Headless<HostListScreen> h{altDnsScreen()};
    // The text fails the name check, yet both keys save it as a one-item list.
    h.init().type("bad_name").key(key);
    EXPECT_EQ(h.deliveredOf<PrevScreenMsg>().size() + h.deliveredOf<GoToWarningScreenMsg>().size(), 1u);
    EXPECT_EQ(readStrings(*lastSave(h), "dns_alt_names"), (Strings{"bad_name"}));
  }
}

}  // namespace
}  // namespace otx::wizard
