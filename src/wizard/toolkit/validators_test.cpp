/*
 * Checks the login-name rules, the integer check with its error prefix, and the line numbering of
 * the per-line text checks.
 */
#include "wizard/toolkit/validators.h"

#include <gtest/gtest.h>

namespace otx::wizard {
namespace {

TEST(Validators, UserNames) {
  struct Case {
    std::string name;
    bool want;
  };
  // The limit is 32 characters: "a" plus 31 letters passes, and "a" plus 30 letters plus "$" also
  // makes 32 and passes. One more character fails either way.
  const Case cases[] = {
      {"root", true},           {"_svc", true},  {"deploy-user_2", true}, {"a" + std::string(31, 'b'), true},
      {"a" + std::string(30, 'b') + "$", true}, {"machine$", true},
      {"Root", false},          {"1abc", false}, {"-abc", false},         {"", false},
      {"a" + std::string(32, 'b'), false},      {"a" + std::string(31, 'b') + "$", false},
      {"a$b", false},           {"$", false},    {"us er", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUsername(c.name), c.want) << '"' << c.name << '"';
}

TEST(Validators, Digits) {
  // 9223372036854775807 is the largest long long, so it passes, while 20 nines overflow.
  for (const char* ok : {"12", "-3", "+4", "0", "9223372036854775807"}) EXPECT_TRUE(digitValidator(ok)) << ok;
  for (const char* bad : {"12a", "", " 1", "1.5", "+", "+-1", "99999999999999999999"}) {
    const Status s = digitValidator(bad);
    ASSERT_FALSE(s) << bad;
    EXPECT_TRUE(s.error().message().starts_with("failed to convert string to integer: ")) << s.error().message();
  }
}

TEST(Validators, TextAreaLinesNumberedFromOneSkippingEmptyOnes) {
  const LineTest fqdn = [](std::string_view l) { return isValidFqdn(l); };
  EXPECT_EQ(validateTextarea(fqdn, "a.example.com\n\nbad"), std::vector<std::string>{"3"});
  EXPECT_EQ(getValidCompilers(fqdn, "a.example.com\n\nbad"), std::vector<std::string>{"1"});
  EXPECT_EQ(validateTextarea(fqdn, ""), std::vector<std::string>{});
  // The trailing newline leaves an empty last line, which is not listed.
  EXPECT_EQ(getValidCompilers(fqdn, "\n\nc.example.com\n"), std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace otx::wizard
