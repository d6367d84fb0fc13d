/*
 * Tests the .env parser on every supported form, on one malformed line at a time between two good
 * ones, and applyDotEnv against a map reached through EnvAccess.
 */
#include "base/dotenv.h"

#include <gtest/gtest.h>

#include <map>

namespace otx {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(DotEnv, ParsesTheSupportedForms) {
  // The URL line keeps its later '=' because only the first '=' splits, the CRLF line loses its
  // '\r' to trimming, and the last line has no newline and a key that only starts with export.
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
  auto parsed = parseDotEnv(text);
  EXPECT_TRUE(parsed.problems.empty());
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
  EXPECT_EQ(parsed.values, expected);
}

TEST(DotEnv, SkipsOnlyTheMalformedLineAndSaysWhichAndWhy) {
  const struct {
    const char* bad;
    const char* problem;
  } cases[] = {
      {"not an assignment", "line 2: expected KEY=value"},
      {"=value", "line 2: missing key"},
      {"A=\"unterminated", "line 2: unterminated quoted value"},
      {"A='x' junk", "line 2: unexpected text after quoted value"},
      {"BAD KEY=s3cret", "line 2: a key holds only letters"},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("BEFORE=1\n") + c.bad + "\nAFTER=2\n";
    auto parsed = parseDotEnv(text);
    EXPECT_EQ(parsed.values, (Pairs{{"BEFORE", "1"}, {"AFTER", "2"}})) << c.bad;
    ASSERT_EQ(parsed.problems.size(), 1u) << c.bad;
    EXPECT_TRUE(parsed.problems[0].starts_with(c.problem)) << parsed.problems[0];
    // The "BAD KEY" line carries a value that must not appear in the message.
    EXPECT_EQ(parsed.problems[0].find("s3cret"), std::string::npos) << "a skipped line is not echoed";
  }
}

TEST(DotEnv, ApplyKeepsExistingVariablesAndTakesTheLastDuplicate) {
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
  auto problems = applyDotEnv("KEPT=from-file\nNEW=first\nbroken\nNEW=second\nOTHER=x\n", access);
  ASSERT_TRUE(problems.has_value()) << problems.error().message();
  EXPECT_EQ(*problems, std::vector<std::string>{"line 3: expected KEY=value"});
  EXPECT_EQ(env, (std::map<std::string, std::string>{
                     {"KEPT", "from-env"}, {"NEW", "second"}, {"OTHER", "x"}}));
}

}  // namespace
}  // namespace otx
