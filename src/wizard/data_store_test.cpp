/*
 * Tests the typed readers over a Values store, where each entry holds a std::any. A reader returns
 * a value only when the key holds the kind it asks for, and nullopt for anything else; readNumber
 * also widens an int and rejects NaN. readCount turns plain decimal text into an integer and gives
 * 0 in every other case. textsOf and textMembersOf keep the text entries and drop the rest.
 */
#include "wizard/data_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace otx::wizard {
namespace {

TEST(DataStoreTest, ReadsTreatAnotherKindAsMissing) {
  const Values v = {{"text", std::string("t")},
                    {"int", 3},
                    {"resumedNumber", 3.0},
                    {"nan", std::numeric_limits<double>::quiet_NaN()},
                    {"flag", true},
                    {"list", Strings{"a"}},
                    {"map", StringMap{{"k", "v"}}},
                    {"cstring", "not a std::string"}};
  EXPECT_EQ(readText(v, "text"), "t");
  // A string literal is stored as a const char*, not a std::string, so readText does not count it
  // as text.
  EXPECT_EQ(readText(v, "cstring"), std::nullopt);
  EXPECT_EQ(readText(v, "int"), std::nullopt);
  EXPECT_EQ(readInt(v, "int"), 3);
  EXPECT_EQ(readInt(v, "resumedNumber"), std::nullopt);  // numbers come back as double
  EXPECT_EQ(readNumber(v, "resumedNumber"), 3.0);
  // readNumber widens a stored int to double, while readInt does not narrow a double; a quiet NaN
  // reads as missing.
  EXPECT_EQ(readNumber(v, "int"), 3.0);
  EXPECT_EQ(readNumber(v, "nan"), std::nullopt);
  EXPECT_EQ(readNumber(v, "text"), std::nullopt);
  EXPECT_EQ(readBool(v, "flag"), true);
  EXPECT_EQ(readBool(v, "int"), std::nullopt);
  EXPECT_EQ(readStrings(v, "list"), Strings{"a"});
  EXPECT_EQ(readStrings(v, "map"), std::nullopt);
  EXPECT_EQ(readStringMap(v, "map")->at("k"), "v");
  EXPECT_EQ(readBool(v, "absent"), std::nullopt);
}

TEST(DataStoreTest, NodeCountsReadAsIntegersOrZero) {
  // Only plain decimal text counts: empty text, a trailing letter, a leading space, a value too
  // large for long long, a stored int and an empty any all give 0.
  const std::pair<std::any, long long> cases[] = {
      {std::string("1999"), 1999}, {std::string("20000"), 20000}, {std::string(""), 0},
      {std::string("12a"), 0},     {std::string(" 5"), 0},        {std::string("99999999999999999999"), 0},
      {20000, 0} /* an integer is not the text the screens store */, {std::any{}, 0},
  };
  for (const auto& [value, expected] : cases) {
    Values v{{"n", value}};
    EXPECT_EQ(readCount(v, "n"), expected);
  }
  // An empty store gives 0 as well, so callers never need to check that the key exists.
  EXPECT_EQ(readCount({}, "n"), 0);
}

TEST(DataStoreTest, ListConversionsKeepTextsOnly) {
  // The non-text entries 1.0 and true are dropped, and the texts keep their order.
  EXPECT_EQ(textsOf(AnyList{std::string("a"), 1.0, true, std::string("b")}), (Strings{"a", "b"}));
  EXPECT_EQ(textMembersOf(Values{{"v", std::string("1")}, {"n", 2.0}}), (StringMap{{"v", "1"}}));
}

}  // namespace
}  // namespace otx::wizard
