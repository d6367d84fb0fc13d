#include "support/e2e_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace otx::testing {

namespace fs = std::filesystem;

// A set but empty variable is returned as the empty string; only an unset one falls back.
std::string envOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

std::string otxBinary() { return envOr("OTX_BIN", "otx"); }
std::string sourceDir() { return envOr("OTX_SOURCE_DIR", "."); }

// A missing or unreadable file gives an empty string, not an error.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WizardE2eTest::SetUp() {
  // A short name: screens show paths in this folder, and a long one would
  // wrap their texts differently from one test to the next.
  work_ = fs::temp_directory_path() / ("otx-e2e-" + std::to_string(std::random_device{}()));
  // The name comes from a random_device value, for example "otx-e2e-123456", and
  // create_directories also succeeds if that folder already exists.
  fs::create_directories(work_);
  // Tests may reassign this before calling `wizard()`, which reads it only at that point.
  configHome_ = work_ / "config";
}

void WizardE2eTest::TearDown() {
  // A test may have taken rights away to show a refusal: give them back first.
  std::error_code ec;
  // Through the error_code overloads, the walk stops at its first error instead of throwing. Owner
  // rights are added to real folders only, not to symlinks, so that remove_all can enter and empty
  // them.
  for (auto it = fs::recursive_directory_iterator(work_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(work_, ec);
}

PtyDriver::Options WizardE2eTest::wizard(const std::string& scenario, int cols, int rows) const {
  PtyDriver::Options o;
  o.argv = {otxBinary(), "wizard"};
  o.cols = cols;
  o.rows = rows;
  o.workdir = work_.string();
  o.env = {{"PATH", sourceDir() + "/tools/sarvik-sim:" + envOr("PATH", "/usr/bin:/bin")},
           {"XDG_CONFIG_HOME", configHome_.string()},
           {"SARVIK_SIM_JOURNAL", (work_ / "journal.jsonl").string()},
           // The walks start their runs from the review at once; the
           // preflight's own tests turn its checks on.
           {"OTX_WIZARD_PREFLIGHT", "off"}};
  if (!scenario.empty()) o.env.emplace_back("SARVIK_SIM_SCENARIO", scenario);
  return o;
}

void WizardE2eTest::step(PtyDriver& d, const std::string& title, const std::vector<std::string>& keys) {
  ASSERT_TRUE(d.waitFor(title)) << d.screenText();
  for (const auto& k : keys) d.press(k);
}

// Picks the second row of the exit warning. If the program does not exit, nullopt is returned and
// the alt-screen check is skipped. Failures are EXPECTs, so the caller carries on.
std::optional<int> WizardE2eTest::leave(PtyDriver& d) {
  d.press("ctrl+e");
  EXPECT_TRUE(d.waitFor("Are you sure you want to leave")) << d.screenText();
  d.press("down");
  EXPECT_TRUE(d.waitFor("[*] Yes, I want to leave OTX")) << d.screenText();
  d.press("enter");
  auto status = d.waitExit();
  if (status) {
    EXPECT_FALSE(d.screen().altScreen());
  }
  return status;
}

// The temporary stream is closed at the end of its statement, before the mode is set, so a mode
// that forbids writing still gets the text in.
void WizardE2eTest::write(const fs::path& relative, const std::string& text, fs::perms mode) const {
  const fs::path path = work_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

// Each line is parsed as one JSON call, and a malformed line throws. A missing journal gives an
// empty list.
std::vector<nlohmann::json> WizardE2eTest::journal() const {
  std::vector<nlohmann::json> calls;
  std::ifstream in(work_ / "journal.jsonl");
  for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
  return calls;
}

// A missing data folder gives an empty list instead of throwing.
std::vector<std::string> WizardE2eTest::records() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(work_ / "data", ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every regular OTXLog_ file is joined in directory order. A folder of that name is skipped.
std::string WizardE2eTest::runLog() const {
  std::string text;
  for (const auto& e : fs::directory_iterator(work_)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("OTXLog_") && e.is_regular_file()) text += readAll(e.path());
  }
  return text;
}

}  // namespace otx::testing
