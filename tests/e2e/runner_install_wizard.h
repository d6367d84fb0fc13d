#pragma once
// The wizard on a machine without a task runner: the package is downloaded
// from a loopback HTTPS server over the signed fixture, checked against the
// fixture's keyring and unpacked into the test's own folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runner/sarvik_test_servers.h"
#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace otx::testing {

class RunnerInstallWizard : public WizardE2eTest {
 protected:
  void SetUp() override {
    WizardE2eTest::SetUp();
    server_ = std::make_unique<runner::testing::HttpsServer>(work_);
  }
  void TearDown() override {
    server_.reset();
    WizardE2eTest::TearDown();
  }

  // The wizard with no runner on PATH, downloading `urlPath` from the server.
  PtyDriver::Options wizard(const std::string& urlPath) const {
    const auto& fixture = runner::testing::packageFixture();
    PtyDriver::Options o;
    o.argv = {otxBinary(), "wizard"};
    o.workdir = work_.string();
    o.env = {{"PATH", bin() + ":/usr/bin:/bin"},
             {"HOME", work_.string()},
             {"XDG_CONFIG_HOME", configHome_.string()},
             {"OTX_SARVIK_PACKAGE", fixture.packageName},
             {"OTX_SARVIK_DOWNLOAD_URL", server_->url(urlPath)},
             {"OTX_SARVIK_KEYRING", fixture.keyring.string()},
             {"OTX_CA_BUNDLE", server_->caFile()},
             {"OTX_SARVIK_PREFIX", (work_ / "opt").string()},
             {"OTX_SARVIK_BIN_DIR", bin()},
             {"http_proxy", ""},
             {"https_proxy", ""},
             {"HTTPS_PROXY", ""},
             {"all_proxy", ""},
             {"ALL_PROXY", ""}};
    return o;
  }
  std::string bin() const { return (work_ / "bin").string(); }

  // From the first screen into the upgrade workflow, without SSH credentials,
  // up to the runner installation choice.
  static void upToTheRunnerChoice(PtyDriver& d) {
    ASSERT_TRUE(d.waitFor("What would you like to do?")) << d.screenText();
    d.press("down");
    ASSERT_TRUE(d.waitFor("Before upgrading your installation")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Upgrade - Primary server")) << d.screenText();
    d.type("qx1.example.com");
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Upgrade - SSH credentials")) << d.screenText();
    d.press("down");
    ASSERT_TRUE(d.waitFor("[*] No, authentication is not required.")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Upgrade - Install Tolvane Sarvik")) << d.screenText();
    ASSERT_TRUE(d.waitFor("[*] Yes, install Sarvik automatically.")) << d.screenText();
  }

  // CTRL+C opens the exit warning, a second one leaves.
  static void leaveWithCtrlC(PtyDriver& d) {
    d.press("ctrl+c");
    ASSERT_TRUE(d.waitFor("Are you sure you want to leave")) << d.screenText();
    d.press("ctrl+c");
    EXPECT_EQ(d.waitExit(std::chrono::seconds(10)), 0) << d.screenText();
  }

  std::unique_ptr<runner::testing::HttpsServer> server_;
};

}  // namespace otx::testing
