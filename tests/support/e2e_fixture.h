#pragma once
// What the end-to-end tests share: a fresh working folder
// of its own for each test, the program under test and the runner stand-in found
// through the test's environment, the options that start the wizard in a
// pseudo-terminal there, and readers of what a run leaves behind.
//
//   class MyTest : public otx::testing::WizardE2eTest {};
//   TEST_F(MyTest, Walks) {
//     PtyDriver d(wizard("success"));
//     step(d, "What would you like to do?", {"enter"});
//     ...
//   }

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_driver.h"

namespace otx::testing {

// A variable of the test's environment, or `fallback` when it is unset.
std::string envOr(const char* name, const char* fallback);
// The program under test (OTX_BIN) and the source tree (OTX_SOURCE_DIR).
std::string otxBinary();
std::string sourceDir();
// The whole file, as bytes; empty when it cannot be read.
std::string readAll(const std::filesystem::path& path);

class WizardE2eTest : public ::testing::Test {
 protected:
  // work_ is created empty.
  void SetUp() override;
  void TearDown() override;

  // The wizard started in work_ with the stand-in first on PATH, its own
  // configuration folder (configHome_) and the stand-in's journal in work_.
  // An empty `scenario` leaves the stand-in's default.
  PtyDriver::Options wizard(const std::string& scenario = {}, int cols = 100, int rows = 30) const;

  // Waits for `title`, then presses `keys` in order. The runtime hands a
  // screen its data before it reads the next key, so keys may follow at once.
  static void step(PtyDriver& d, const std::string& title, const std::vector<std::string>& keys);

  // Leaves through the exit warning (CTRL+E, then "Yes"): the exit status,
  // or nullopt when the program is still running after the driver's
  // patience. A program that ended has left the alternate screen.
  static std::optional<int> leave(PtyDriver& d);

  // A file in work_ (folders made as needed), with `mode`.
  void write(const std::filesystem::path& relative, const std::string& text,
             std::filesystem::perms mode = std::filesystem::perms(0600)) const;
  std::string read(const std::filesystem::path& relative) const { return readAll(work_ / relative); }
  // Every call the stand-in saw, in order, as its journal has it.
  std::vector<nlohmann::json> journal() const;
  // The outcome and session records in data/, by name.
  std::vector<std::string> records() const;
  // The wizard's own run logs ("OTXLog_*.log" in work_), one after another.
  std::string runLog() const;

  std::filesystem::path work_;
  std::filesystem::path configHome_;
};

}  // namespace otx::testing
