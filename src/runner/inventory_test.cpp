/*
 * Runs each test in a temporary working directory that already has a ".SProject" folder. plant
 * puts stale text in the inventory's place, so a test can check that the file is replaced or
 * removed.
 */
#include "runner/inventory.h"

#include <gtest/gtest.h>

#include "runner/project_test_util.h"

namespace otx::runner {
namespace {

using testing::TempWorkingDir;
namespace fs = std::filesystem;

class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest() { fs::create_directory(cwd_.path() / ".SProject"); }
  fs::path file() const { return cwd_.path() / ".SProject" / "inventory.yaml"; }
  void plant() const { testing::writeText(file(), "stale inventory\n"); }

  TempWorkingDir cwd_;
};

TEST_F(InventoryTest, ThisMachineAsPrimaryGetsALocalTransportInventory) {
  const std::string self = fullyQualifiedHostName();
  ASSERT_FALSE(self.empty());
  plant();
  // The stale text must be replaced when this machine's own name is the primary.
  ASSERT_TRUE(inventoryLocalInstallation(R"({"version": "2023.8.11", "primary_host": ")" + self + R"("})"));

  ASSERT_TRUE(fs::exists(file()));
  EXPECT_EQ(testing::readText(file()),
            "---\n"
            "groups:\n"
            "  - name: quarion-nodes\n"
            "    targets:\n"
            "      - name: " + self + "\n"
            "        config:\n"
            "          transport: local\n");
  EXPECT_EQ(testing::modeOf(file()), 0600u);
}

TEST_F(InventoryTest, OtherPrimariesAndBadParametersLeaveNoInventory) {
  // Each case succeeds yet leaves no file: a host that is not this machine, a null or missing key,
  // text that is not JSON, and a name containing a newline, which the plain-text check refuses.
  for (const char* params : {R"({"primary_host": "primary.otx-test.invalid"})",
                             R"({"primary_host": null})",
                             R"({"version": "2023.8.11"})",
                             "not json at all",
                             R"({"primary_host": "a\nb"})"}) {
    plant();
    ASSERT_TRUE(inventoryLocalInstallation(params));
    EXPECT_FALSE(fs::exists(file())) << params;
  }
}

TEST_F(InventoryTest, IsLocalKnowsThisMachineOnly) {
  EXPECT_TRUE(isLocal(fullyQualifiedHostName()));
  // A ".invalid" name does not resolve, so it cannot share an address with this machine.
  EXPECT_FALSE(isLocal("primary.otx-test.invalid"));
  EXPECT_FALSE(isLocal(""));
}

TEST_F(InventoryTest, DeleteWithoutAFileDoesNothing) {
  EXPECT_TRUE(deleteInventoryFile());
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(createInventoryFile("host-a"));
  EXPECT_EQ(testing::readText(file()), inventoryContent("host-a"));
  EXPECT_TRUE(deleteInventoryFile());
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(InventoryTest, APathThatCannotHoldTheInventoryIsAnError) {
  // A folder sits where the file goes; the test expects removing it to fail, so the error comes
  // from the delete step before any host is looked up.
  fs::create_directories(file());  // a folder in the file's place
  auto st = inventoryLocalInstallation(R"({"primary_host": "primary.otx-test.invalid"})");
  ASSERT_FALSE(st);
  EXPECT_NE(st.error().message().find("error removing the old inventory"), std::string::npos);
}

}  // namespace
}  // namespace otx::runner
