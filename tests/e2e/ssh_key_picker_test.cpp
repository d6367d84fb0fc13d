// The SSH key file chosen by browsing: from the credentials screen into the
// picker, which starts in the home folder with its hidden key folder listed;
// the picked path is what the session record keeps.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/pty_driver.h"
#include "support/e2e_fixture.h"

namespace otx::testing {
namespace {

namespace fs = std::filesystem;

// Gives the picker a home folder whose name holds a space, with a hidden .ssh folder (a private
// key, its public half and a config file) and a Documents folder, so the listing has both folders
// and files to show.
class SshKeyPickerTest : public WizardE2eTest {
 protected:
  void SetUp() override {
    WizardE2eTest::SetUp();
    fs::create_directories(home() / ".ssh");
    fs::create_directories(home() / "Documents");
    std::ofstream(home() / ".ssh" / "id_ed25519") << "key";
    std::ofstream(home() / ".ssh" / "id_ed25519.pub") << "public";
    std::ofstream(home() / ".ssh" / "config") << "Host *";
  }
  // The space in the name makes the closing check prove that the saved key path keeps it intact.
  fs::path home() const { return work_ / "home with space"; }
};

TEST_F(SshKeyPickerTest, TheKeyFileIsPickedByBrowsing) {
  PtyDriver::Options o = wizard();
  // The picker is expected to open in this folder.
  o.env.emplace_back("HOME", home().string());
  PtyDriver d(o);
  step(d, "What would you like to do?", {"enter"});
  step(d, "Install - Managing nodes", {"enter"});
  step(d, "Install - Disaster recovery", {"down", "enter"});
  step(d, "Install - Summary of infrastructure requirements", {"enter"});
  step(d, "Install - Version", {"enter"});
  step(d, "Install - Installation method", {"enter"});
  step(d, "Is SSH authentication required", {"enter"});
  step(d, "Enter your SSH username:", {});
  d.type("admin");
  d.press("enter");
  // The second option is the browsing choice, which the record's sshCredType confirms at the end.
  step(d, "Select an option:", {"down", "enter"});

  ASSERT_TRUE(d.waitFor("Select the SSH key file from the list.")) << d.screenText();
  ASSERT_TRUE(d.waitFor("Documents")) << d.screenText();
  const auto listing = d.screenText();
  // The cursor line, a directory, comes before .ssh, and .ssh before Documents, so the hidden
  // folder is listed first and is where the cursor starts; that is why the next ENTER opens it.
  EXPECT_LT(listing.find("> drwx"), listing.find(".ssh")) << listing;
  EXPECT_LT(listing.find(".ssh"), listing.find("Documents")) << listing;
  EXPECT_NE(listing.find("ENTER: Select SSH key file"), std::string::npos);
  EXPECT_NE(listing.find("CTRL+B: back"), std::string::npos);

  d.press("enter");  // into .ssh
  ASSERT_TRUE(d.waitFor("id_ed25519.pub")) << d.screenText();
  d.press("down");
  d.press("enter");  // id_ed25519, below config
  step(d, "Install - Primary server", {});

  // Back on the picker: the folder of the pick, the cursor on the key.
  d.press("ctrl+b");
  ASSERT_TRUE(d.waitFor("Select the SSH key file from the list.")) << d.screenText();
  ASSERT_TRUE(d.waitFor("id_ed25519.pub")) << d.screenText();
  // The cursor must sit on a regular file ("-rw") whose own line holds "id_ed25519 " with its
  // trailing space, so that a cursor on id_ed25519.pub does not match.
  EXPECT_TRUE(d.waitUntil([](const VtScreen& s) {
    const auto text = s.text();
    const auto cursor = text.find("> -rw");
    return cursor != std::string::npos && text.find("id_ed25519 ", cursor) < text.find('\n', cursor);
  })) << d.screenText();

  // The second CTRL+B goes from the picker back to the options screen, where CTRL+C opens the exit
  // warning.
  d.press("ctrl+b");
  step(d, "Select an option:", {"ctrl+c"});
  ASSERT_TRUE(d.waitFor("Are you sure you want to leave")) << d.screenText();
  d.press("ctrl+c");
  EXPECT_EQ(d.waitExit(std::chrono::seconds(10)), 0);

  // The session record is read only after the program has exited, so it holds what leaving wrote.
  std::ifstream in(work_ / ".lastsession");
  const std::string record((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(record.find("\"sshKeyPath\": \"" + (home() / ".ssh" / "id_ed25519").string() + "\""), std::string::npos)
      << record;
  EXPECT_NE(record.find("\"sshCredType\": \"Browse directories for the SSH key file.\""), std::string::npos);
}

}  // namespace
}  // namespace otx::testing
