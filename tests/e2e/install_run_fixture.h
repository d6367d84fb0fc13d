#pragma once
// The install run end to end: the real program in a pseudo-terminal, in a
// fresh working directory, with the runner stand-in first on PATH and its
// journal kept. walkToTheRun() answers the install steps of a small
// installation (no disaster recovery, an SSH user with a password) and
// arrives on the run screen.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace otx::testing {

class InstallRunTest : public WizardE2eTest {
 protected:
  // A scenario file in the working directory; its path.
  std::string scenarioFile(const nlohmann::json& plans) const {
    const auto path = work_ / "scenario.json";
    std::ofstream(path) << nlohmann::json{{"plans", plans}}.dump();
    return path.string();
  }

  // From the first screen to the review, then ENTER starts the run.
  static void walkToTheRun(PtyDriver& d) {
    ASSERT_NO_FATAL_FAILURE(step(d, "What would you like to do?", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(walkFromTheFirstStep(d));
  }

  static void walkFromTheFirstStep(PtyDriver& d) {
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Managing nodes", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Disaster recovery", {"down", "enter"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Summary of infrastructure requirements", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(walkFromTheVersion(d, true));
  }

  // From the version step on; `typing` false keeps the stored answers.
  static void walkFromTheVersion(PtyDriver& d, bool typing) {
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Version", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Installation method", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "SSH credentials", {"enter"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "Enter your SSH username:", {}));
    if (typing) d.type("admin");
    d.press("enter");
    ASSERT_NO_FATAL_FAILURE(step(d, "Use an SSH password.", {}));
    if (typing) d.type("Pw-e2e-1234");
    d.press("enter");
    ASSERT_NO_FATAL_FAILURE(step(d, "Enter the hostname for your primary server:", {}));
    if (typing) d.type("qx1.example.com");
    d.press("enter");
    ASSERT_NO_FATAL_FAILURE(step(d, "DNS", {"ctrl+n"}));
    ASSERT_NO_FATAL_FAILURE(step(d, "Install - Review and install", {"enter"}));
  }

  // The plan runs the stand-in saw (its version checks left out).
  std::vector<nlohmann::json> journal() const {
    std::vector<nlohmann::json> calls;
    for (auto& call : WizardE2eTest::journal()) {
      const auto& argv = call["argv"];
      if (argv.size() > 1 && argv[1] == "plan") calls.push_back(std::move(call));
    }
    return calls;
  }
};

}  // namespace otx::testing
