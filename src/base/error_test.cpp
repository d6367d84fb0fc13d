/*
 * Checks message joining along a wrapped chain, that identity follows copies rather than text, and
 * the Result helpers.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace otx {
namespace {

// A fixed error constant, matched by identity.
const Error kNotFound("not found");

Result<int> lookup(bool found) {
  if (!found) return failWrap("looking up host", kNotFound);
  return 7;
}

TEST(Error, WrapPrefixesContextAndKeepsTheCauseReachable) {
  const Error inner = Error::wrap("reading file", kNotFound);
  const Error outer = Error::wrap("loading config", inner);
  EXPECT_EQ(outer.message(), "loading config: reading file: not found");
  ASSERT_NE(outer.cause(), nullptr);
  EXPECT_EQ(outer.cause()->message(), "reading file: not found");
  EXPECT_EQ(kNotFound.cause(), nullptr);
  EXPECT_TRUE(isError(outer, kNotFound));
  // A middle link of the chain also matches, not only the innermost constant.
  EXPECT_TRUE(isError(outer, inner));
  // The search runs only down through the causes, never up.
  EXPECT_FALSE(isError(inner, outer));
}

TEST(Error, IdentityIsSharedByCopiesButNotBySameText) {
  const Error copy = kNotFound;
  const Error lookalike("not found");
  EXPECT_TRUE(isError(copy, kNotFound));
  EXPECT_FALSE(isError(lookalike, kNotFound));
  // Wrapping a lookalike does not make it match, since only node identity counts.
  EXPECT_FALSE(isError(Error::wrap("x", lookalike), kNotFound));
}

TEST(Error, ResultHelpersCarryValuesAndErrors) {
  auto ok = lookup(true);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, 7);
  auto bad = lookup(false);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "looking up host: not found");
  EXPECT_TRUE(isError(bad.error(), kNotFound));

  Status st = fail("plain text");
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().message(), "plain text");
}

}  // namespace
}  // namespace otx
