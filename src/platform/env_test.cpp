/*
 * Checks the environment functions and the .env loading in a real process environment. Variable
 * and file names get a per-run suffix so that they do not collide with variables the machine
 * already has.
 */
#include "platform/env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/dotenv.h"
#include "platform/filesystem.h"

namespace otx::platform {
namespace {

std::string uniqueName(const char* stem) {
  // The suffix is the run's random seed, so every name built in one run shares the same suffix.
  return std::string("OTX_ENV_TEST_") + stem + "_" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

TEST(Env, SetGetUnsetRespectingOverwrite) {
  const std::string name = uniqueName("A");
  EXPECT_EQ(getEnv(name), std::nullopt);
  ASSERT_TRUE(setEnv(name, "one"));
  EXPECT_EQ(getEnv(name), "one");
  // With overwrite false, the existing "one" is kept even though the call succeeds.
  ASSERT_TRUE(setEnv(name, "two", /*overwrite=*/false));
  EXPECT_EQ(getEnv(name), "one");
  ASSERT_TRUE(setEnv(name, ""));
  // An empty value counts as set, which is distinct from the nullopt of an unset variable.
  EXPECT_EQ(getEnv(name), "") << "an empty value is still set";
  ASSERT_TRUE(unsetEnv(name));
  EXPECT_EQ(getEnv(name), std::nullopt);
  // A name containing '=' is refused instead of setting a variable.
  EXPECT_FALSE(setEnv("BAD=NAME", "x").has_value());
}

TEST(Env, DotEnvReachesTheProcessEnvironment) {
  namespace fs = std::filesystem;
  const std::string kept = uniqueName("KEPT");
  const std::string added = uniqueName("ADDED");
  const fs::path path = fs::temp_directory_path() / (uniqueName("file") + ".env");
  // The file sets KEPT plainly and ADDED with an "export" prefix and a quoted value containing a
  // space.
  std::ofstream(path) << kept << "=from-file\nexport " << added << "=\"a b\"\n";
  // KEPT is set before loading, so the file's value must not replace it; loadDotEnv only adds
  // variables that are absent.
  ASSERT_TRUE(setEnv(kept, "from-env"));

  // The mode is fixed explicitly, so the outcome does not depend on the umask the file was created
  // with.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto st = loadDotEnv(path.string());
  ASSERT_TRUE(st.has_value()) << st.error().message();
  // The file is removed here, so the second load below must report a missing file.
  fs::remove(path);
  EXPECT_EQ(getEnv(kept), "from-env");
  EXPECT_EQ(getEnv(added), "a b");
  auto missing = loadDotEnv(path.string());
  ASSERT_FALSE(missing.has_value()) << "a missing file is an error";
  // The missing-file error keeps the kNotExist kind, so callers can tell "no .env" apart from
  // other failures.
  EXPECT_TRUE(isError(missing.error(), kNotExist)) << missing.error().message();
  unsetEnv(kept);
  unsetEnv(added);
}

}  // namespace
}  // namespace otx::platform
