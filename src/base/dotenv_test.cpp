#include "base/dotenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace otx {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(DotEnv, ParsesTheSupportedForms) {
  const std::string text =
      "# a comment\n"
      "\n"
      "PLAIN=value\n"
      "export EXPORTED=yes\n"
      "  SPACED  =  padded value  \n"
      "EMPTY=\n"
      "SINGLE='keeps \\n and # as is'\n"
      "DOUBLE=\"line1\\nline2 \\\"q\\\" \\\\ tab\\t\" # trailing comment\n"
      "HASHED=a#b # comment\n"
      "URL=http://proxy:3128/?x=1\n"
      "CRLF=dos\r\n"
      "exporter=not-a-keyword";
  auto pairs = parseDotEnv(text);
  ASSERT_TRUE(pairs.has_value()) << pairs.error().message();
  const Pairs expected = {
      {"PLAIN", "value"},
      {"EXPORTED", "yes"},
      {"SPACED", "padded value"},
      {"EMPTY", ""},
      {"SINGLE", "keeps \\n and # as is"},
      {"DOUBLE", "line1\nline2 \"q\" \\ tab\t"},
      {"HASHED", "a#b"},
      {"URL", "http://proxy:3128/?x=1"},
      {"CRLF", "dos"},
      {"exporter", "not-a-keyword"},
  };
  EXPECT_EQ(*pairs, expected);
}

TEST(DotEnv, RefusesMalformedLinesWithTheirNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"A=1\nnot an assignment\n", "line 2"},
      {"=value\n", "line 1"},
      {"A=\"unterminated\n", "line 1"},
      {"A='x' junk\n", "line 1"},
      {"BAD KEY=1\n", "line 1"},
  };
  for (const auto& [text, where] : cases) {
    auto pairs = parseDotEnv(text);
    ASSERT_FALSE(pairs.has_value()) << text;
    EXPECT_NE(pairs.error().message().find(where), std::string::npos) << pairs.error().message();
  }
}

TEST(DotEnv, LoadKeepsExistingVariablesAndTakesTheLastDuplicate) {
  namespace fs = std::filesystem;
  const fs::path path =
      fs::temp_directory_path() /
      ("otx_dotenv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::ofstream(path) << "KEPT=from-file\nNEW=first\nNEW=second\nOTHER=x\n";

  std::map<std::string, std::string> env = {{"KEPT", "from-env"}};
  const EnvAccess access{
      .get = [&](const std::string& k) -> std::optional<std::string> {
        auto it = env.find(k);
        if (it == env.end()) return std::nullopt;
        return it->second;
      },
      .set = [&](const std::string& k, const std::string& v) -> Status {
        env[k] = v;
        return {};
      },
  };
  auto st = loadDotEnv(path, access);
  fs::remove(path);
  ASSERT_TRUE(st.has_value()) << st.error().message();
  EXPECT_EQ(env, (std::map<std::string, std::string>{
                     {"KEPT", "from-env"}, {"NEW", "second"}, {"OTHER", "x"}}));

  auto missing = loadDotEnv(path, access);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().message().find(path.string()), std::string::npos);
}

}  // namespace
}  // namespace otx
