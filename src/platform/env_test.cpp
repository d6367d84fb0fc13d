#include "platform/env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/dotenv.h"

namespace otx::platform {
namespace {

std::string uniqueName(const char* stem) {
  return std::string("OTX_ENV_TEST_") + stem + "_" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

TEST(Env, SetGetUnsetRespectingOverwrite) {
  const std::string name = uniqueName("A");
  EXPECT_EQ(getEnv(name), std::nullopt);
  ASSERT_TRUE(setEnv(name, "one"));
  EXPECT_EQ(getEnv(name), "one");
  ASSERT_TRUE(setEnv(name, "two", /*overwrite=*/false));
  EXPECT_EQ(getEnv(name), "one");
  ASSERT_TRUE(setEnv(name, ""));
  EXPECT_EQ(getEnv(name), "") << "an empty value is still set";
  ASSERT_TRUE(unsetEnv(name));
  EXPECT_EQ(getEnv(name), std::nullopt);
  EXPECT_FALSE(setEnv("BAD=NAME", "x").has_value());
}

TEST(Env, DotEnvReachesTheProcessEnvironment) {
  namespace fs = std::filesystem;
  const std::string kept = uniqueName("KEPT");
  const std::string added = uniqueName("ADDED");
  const fs::path path = fs::temp_directory_path() / (uniqueName("file") + ".env");
  std::ofstream(path) << kept << "=from-file\nexport " << added << "=\"a b\"\n";
  ASSERT_TRUE(setEnv(kept, "from-env"));

  auto st = loadDotEnv(path);
  fs::remove(path);
  ASSERT_TRUE(st.has_value()) << st.error().message();
  EXPECT_EQ(getEnv(kept), "from-env");
  EXPECT_EQ(getEnv(added), "a b");
  EXPECT_FALSE(loadDotEnv(path).has_value()) << "a missing file is an error";
  unsetEnv(kept);
  unsetEnv(added);
}

}  // namespace
}  // namespace otx::platform
