// The SSH key file chosen by browsing: from the credentials screen into the
// picker, which starts in the home folder with its hidden key folder listed;
// the picked path is what the session record keeps.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/pty_driver.h"

namespace otx::testing {
namespace {

namespace fs = std::filesystem;

std::string envOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

class SshKeyPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("otx-keypicker-e2e-" + std::to_string(std::random_device{}()));
    fs::create_directories(home() / ".ssh");
    fs::create_directories(home() / "Documents");
    std::ofstream(home() / ".ssh" / "id_ed25519") << "key";
    std::ofstream(home() / ".ssh" / "id_ed25519.pub") << "public";
    std::ofstream(home() / ".ssh" / "config") << "Host *";
  }
  void TearDown() override { fs::remove_all(work_); }
  fs::path home() const { return work_ / "home with space"; }

  fs::path work_;
};

// Waits for `title`, lets its data answer arrive, then presses `keys`.
void at(PtyDriver& d, const std::string& title, std::initializer_list<const char*> keys) {
  ASSERT_TRUE(d.waitFor(title, std::chrono::seconds(10))) << d.screenText();
  d.pump(std::chrono::milliseconds(200));
  for (const char* k : keys) {
    d.press(k);
    d.pump(std::chrono::milliseconds(100));
  }
}

TEST_F(SshKeyPickerTest, TheKeyFileIsPickedByBrowsing) {
  PtyDriver::Options o;
  o.argv = {envOr("OTX_BIN", "otx"), "wizard"};
  o.workdir = work_.string();
  o.env = {{"PATH", envOr("OTX_SOURCE_DIR", ".") + "/tools/sarvik-sim:" + envOr("PATH", "/usr/bin:/bin")},
           {"HOME", home().string()},
           {"XDG_CONFIG_HOME", (work_ / "config").string()}};
  PtyDriver d(o);
  at(d, "What would you like to do?", {"enter"});
  at(d, "Install - Managing nodes", {"enter"});
  at(d, "Install - Disaster recovery", {"down", "enter"});
  at(d, "Install - Summary of infrastructure requirements", {"enter"});
  at(d, "Install - Version", {"enter"});
  at(d, "Install - Installation method", {"enter"});
  at(d, "Is SSH authentication required", {"enter"});
  at(d, "Enter your SSH username:", {});
  d.type("admin");
  d.press("enter");
  at(d, "Select an option:", {"down", "enter"});

  ASSERT_TRUE(d.waitFor("Select the SSH key file from the list.")) << d.screenText();
  ASSERT_TRUE(d.waitFor("Documents")) << d.screenText();
  const auto listing = d.screenText();
  EXPECT_LT(listing.find("> drwx"), listing.find(".ssh")) << listing;
  EXPECT_LT(listing.find(".ssh"), listing.find("Documents")) << listing;
  EXPECT_NE(listing.find("ENTER: Select SSH key file"), std::string::npos);
  EXPECT_NE(listing.find("CTRL+B: back"), std::string::npos);

  d.press("enter");  // into .ssh
  ASSERT_TRUE(d.waitFor("id_ed25519.pub")) << d.screenText();
  d.press("down");
  d.press("enter");  // id_ed25519, below config
  at(d, "Install - Primary server", {});

  // Back on the picker: the folder of the pick, the cursor on the key.
  d.press("ctrl+b");
  ASSERT_TRUE(d.waitFor("Select the SSH key file from the list.")) << d.screenText();
  ASSERT_TRUE(d.waitFor("id_ed25519.pub")) << d.screenText();
  EXPECT_TRUE(d.waitUntil([](const VtScreen& s) {
    const auto text = s.text();
    const auto cursor = text.find("> -rw");
    return cursor != std::string::npos && text.find("id_ed25519 ", cursor) < text.find('\n', cursor);
  })) << d.screenText();

  d.press("ctrl+b");
  at(d, "Select an option:", {"ctrl+c"});
  ASSERT_TRUE(d.waitFor("Are you sure you want to leave")) << d.screenText();
  d.press("ctrl+c");
  EXPECT_EQ(d.waitExit(std::chrono::seconds(10)), 0);

  std::ifstream in(work_ / ".lastsession");
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(record.find("\"sshKeyPath\": \"" + (home() / ".ssh" / "id_ed25519").string() + "\""), std::string::npos)
      << record;
  EXPECT_NE(record.find("\"sshCredType\": \"Browse directories for the SSH key file.\""), std::string::npos);
}

}  // namespace
}  // namespace otx::testing
