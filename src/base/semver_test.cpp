/*
 * Tests SemVer::parse against tables of accepted and refused text. It checks canonical() output
 * and the accessors for one full version, and checks that comparisons follow the expected
 * precedence order.
 */
#include "base/semver.h"

#include <gtest/gtest.h>

namespace otx {
namespace {

TEST(SemVer, ParsesAndPrintsCanonicalForm) {
  // Each pair is an input and its expected canonical form: the leading "v" is dropped and a
  // missing patch is printed as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"1.2.3", "1.2.3"},           {"v4.2.0", "4.2.0"},
      {"V0.0.1", "0.0.1"},          {"1.2", "1.2.0"},
      {"1.0.0-rc.1", "1.0.0-rc.1"}, {"v2.0.0-alpha-1.0+build.7-x", "2.0.0-alpha-1.0+build.7-x"},
      {"1.2+meta", "1.2.0+meta"},   {"10.20.30", "10.20.30"},
  };
  for (const auto& [text, canonical] : cases) {
    auto v = SemVer::parse(text);
    ASSERT_TRUE(v.has_value()) << text << ": " << v.error().message();
    EXPECT_EQ(v->canonical(), canonical) << text;
  }
  auto v = SemVer::parse("v3.14.159-beta.2+sha.abc");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major(), 3u);
  EXPECT_EQ(v->minor(), 14u);
  EXPECT_EQ(v->patch(), 159u);
  EXPECT_EQ(v->preRelease(), (std::vector<std::string>{"beta", "2"}));
  EXPECT_EQ(v->build(), "sha.abc");
}

TEST(SemVer, RefusesMalformedText) {
  // Each case breaks one rule. "vv1.2.3" keeps a second "v" after the single strip, "1.2.3 " fails
  // because "3 " is not all digits, and "1.2.3-a..b" has an empty identifier.
  const char* cases[] = {"",
                         "v",
                         "1",
                         "1.2.3.4",
                         "01.2.3",
                         "1.02.3",
                         "1.2.03",
                         "1.2.3-",
                         "1.2.3-01",
                         "1.2.3-a..b",
                         "1.2.3+",
                         "1.2.3-a_b",
                         "a.b.c",
                         "1.2.3 ",
                         " 1.2.3",
                         "1..3",
                         "-1.2.3",
                         "vv1.2.3",
                         "99999999999999999999.0.0"};
  for (const char* text : cases) {
    auto v = SemVer::parse(text);
    EXPECT_FALSE(v.has_value()) << '"' << text << "\" parsed as " << (v ? v->canonical() : "");
    if (!v) {
      // Every refusal message is expected to contain "invalid version", which each message built
      // in parse() and parseNumber() includes.
      EXPECT_NE(v.error().message().find("invalid version"), std::string::npos);
    }
  }
}

TEST(SemVer, PrecedenceFollowsTheStandardOrder) {
  const char* ascending[] = {"0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                             "1.0.0",      "1.9.0",        "1.10.0",        "2.0.0",
                             "2.1.0",      "2.1.1"};
  // Only neighbouring pairs are checked, in both directions, so each step of the list must be
  // strictly increasing.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const SemVer lower = *SemVer::parse(ascending[i]);
    const SemVer higher = *SemVer::parse(ascending[i + 1]);
    EXPECT_LT(lower, higher) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(higher, lower) << ascending[i + 1] << " > " << ascending[i];
  }
  // Neither build metadata nor the "v" prefix affects equality.
  EXPECT_EQ(*SemVer::parse("1.0.0+a"), *SemVer::parse("v1.0.0+b"));
  EXPECT_EQ(*SemVer::parse("1.2"), SemVer(1, 2, 0));
}

}  // namespace
}  // namespace otx
