#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "wizard/toolkit/asset.h"
#include "wizard/toolkit/help_links.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {
namespace {

constexpr const char* kPages[] = {
    "installType.md",       "loadsession.md",         "managingNodes.md",   "disasterRecovery.md",
    "P1Compilers.md",       "P1Summary.md",           "version.md",         "versionUpgrade.md",
    "direct_download.md",   "upgradeType.md",         "sshCredentials.md",  "sshCredentialsUpgrade.md",
    "primary.md",           "primaryReplica.md",      "database.md",        "databaseReplica.md",
    "compilers.md",         "summary.md",             "summaryUpgrade.md",  "installSarvik.md",
    "installSarvikUpgrade.md", "primaryUpgrade.md",   "convertUpgrade.md",  "convertUpgradeSuccess.md",
};

TEST(HelpPages, EveryScreensPageIsCarriedWithItsLinksResolved) {
  EXPECT_EQ(helpPages().size(), std::size(kPages));
  for (const char* name : kPages) {
    const auto page = asset(name);
    ASSERT_TRUE(page) << page.error().message();
    EXPECT_TRUE(page->starts_with("# ")) << name;
    EXPECT_EQ(page->find("{{"), std::string::npos) << name << " has an unresolved link";
    EXPECT_EQ(markdownViewPort(*page).find("{{"), std::string::npos) << name;
  }
  EXPECT_FALSE(asset("loadSession.md")) << "names are compared exactly";
}

using otx::testing::ScopedEnv;

TEST(HelpLinks, SettingsGiveTheAddressesAndCannotBreakTheMarkdown) {
  const std::string fallback = helpLink("OTX_NODE_COUNT_DOCS_URL");
  EXPECT_TRUE(fallback.starts_with("https://"));
  {
    ScopedEnv env("OTX_NODE_COUNT_DOCS_URL", "https://docs.test/nodes");
    EXPECT_EQ(resolveHelpLinks("[count]({{OTX_NODE_COUNT_DOCS_URL}}) and {{OTX_UNKNOWN}}"),
              "[count](https://docs.test/nodes) and {{OTX_UNKNOWN}}");
    EXPECT_NE(asset("managingNodes.md")->find("(https://docs.test/nodes)"), std::string::npos);
  }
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
  EXPECT_EQ(resolveHelpLinks("{{ unclosed"), "{{ unclosed");
  EXPECT_EQ(helpLink("PATH"), "") << "only link settings are read";
}

}  // namespace
}  // namespace otx::wizard
