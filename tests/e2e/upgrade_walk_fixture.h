#pragma once
// The upgrade workflow in a pseudo-terminal against the runner stand-in: a
// fresh working folder, a scenario, the stand-in's journal, and the steps an
// operator takes to reach the discovery.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace otx::testing {

class UpgradeWalkTest : public WizardE2eTest {
 protected:
  // A scenario the stand-in ships, by name.
  static std::string scenarioFile(const std::string& name) {
    return sourceDir() + "/tools/sarvik-sim/scenarios/" + name + ".json";
  }

  // From the start to the end of the discovery: the upgrade chosen, the
  // primary server named, no SSH credentials.
  static void walkToDiscovery(PtyDriver& d) {
    ASSERT_TRUE(d.waitFor("What would you like to do?"));
    d.press("down");
    ASSERT_TRUE(d.waitFor("Before upgrading your installation"));
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Enter the hostname of your primary server:")) << d.screenText();
    d.type("qx1.example.test");
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Is SSH authentication required")) << d.screenText();
    d.press("down");
    d.press("enter");
  }

  // From the version step on, with the first version and the first method, to the run's end.
  static void runFromVersion(PtyDriver& d, const std::string& outcome) {
    ASSERT_TRUE(d.waitFor("Which QX version do you want to upgrade to?")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Upgrade - Upgrade method")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor("Press ENTER to run the upgrade.")) << d.screenText();
    d.press("enter");
    ASSERT_TRUE(d.waitFor(outcome, std::chrono::seconds(15))) << d.screenText();
  }

  // From the success screen through the closing screen; returns the exit status.
  static int finish(PtyDriver& d) {
    d.press("enter");
    EXPECT_TRUE(d.waitFor("Press CTRL+E to exit")) << d.screenText();
    d.press("ctrl+e");
    return d.waitExit().value_or(-1);
  }

  // The stand-in's invocations, each as its argument list.
  std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : journal()) {
      auto argv = call["argv"].get<std::vector<std::string>>();
      if (argv != std::vector<std::string>{"--version"}) out.push_back(std::move(argv));
    }
    return out;
  }
  // The plans run, in order.
  std::vector<std::string> plans() const {
    std::vector<std::string> out;
    for (const auto& argv : calls()) out.push_back(argv.size() > 3 ? argv[3] : "");
    return out;
  }
  // The parameters document of the first run of `plan`.
  nlohmann::json document(const std::string& plan) const {
    for (const auto& argv : calls()) {
      if (argv.size() > 5 && argv[3] == plan) return nlohmann::json::parse(argv[5]);
    }
    return nullptr;
  }
  bool shows(const PtyDriver& d, const std::string& text) const {
    return d.screenText().find(text) != std::string::npos;
  }

};

}  // namespace otx::testing
