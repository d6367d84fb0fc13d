#pragma once
// The install run end to end: the real program in a pseudo-terminal, in a
// fresh working directory, with the runner stand-in first on PATH and its
// journal kept. walkToTheRun() answers the install steps of a small
// installation (no disaster recovery, an SSH user with a password) and
// arrives on the run screen.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/pty_driver.h"

namespace otx::testing {

class InstallRunTest : public ::testing::Test {
 protected:
  static std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = std::filesystem::temp_directory_path() /
            (std::string("otx-install-run-") + info->name() + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(work_);
  }
  void TearDown() override { std::filesystem::remove_all(work_); }

  PtyDriver::Options wizard(const std::string& scenario, int cols = 100, int rows = 30) const {
    PtyDriver::Options o;
    o.argv = {envOr("OTX_BIN", "otx"), "wizard"};
    o.cols = cols;
    o.rows = rows;
    o.workdir = work_.string();
    o.env = {{"PATH", envOr("OTX_SOURCE_DIR", ".") + "/tools/sarvik-sim:" + envOr("PATH", "/usr/bin:/bin")},
             {"XDG_CONFIG_HOME", (work_ / "config").string()},
             {"SARVIK_SIM_SCENARIO", scenario},
             {"SARVIK_SIM_JOURNAL", (work_ / "journal.jsonl").string()}};
    return o;
  }

  // A scenario file in the working directory; its path.
  std::string scenarioFile(const nlohmann::json& plans) const {
    const auto path = work_ / "scenario.json";
    std::ofstream(path) << nlohmann::json{{"plans", plans}}.dump();
    return path.string();
  }

  static void step(PtyDriver& d, const std::string& title, const std::vector<std::string>& keys) {
    ASSERT_TRUE(d.waitFor(title, std::chrono::seconds(10))) << d.screenText();
    d.pump(std::chrono::milliseconds(150));  // the screen's data answer has arrived
    for (const auto& k : keys) {
      d.press(k);
      d.pump(std::chrono::milliseconds(60));
    }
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
    std::ifstream in(work_ / "journal.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto call = nlohmann::json::parse(line);
      const auto& argv = call["argv"];
      if (argv.size() > 1 && argv[1] == "plan") calls.push_back(std::move(call));
    }
    return calls;
  }

  // The outcome records in data/, by name.
  std::vector<std::string> records() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(work_ / "data")) return names;
    for (const auto& e : std::filesystem::directory_iterator(work_ / "data")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string read(const std::filesystem::path& p) const {
    std::ifstream in(work_ / p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path work_;
};

}  // namespace otx::testing
