/*
 * Checks the quoting case by case: each case names the split rule it exercises and pairs an
 * argument with the exact text appendQuotedArgument appends. The second test checks the joined
 * line for a program and its arguments, including an empty argument and a program given alone.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace otx::platform {
namespace {

struct QuoteCase {
  const char* name;
  std::string arg;
  std::string quoted;
};

TEST(QuoteCommandLine, EachArgumentIsQuotedByTheSplitRules) {
  // In the raw strings backslashes are literal. For example, for a\"b the one backslash before the
  // quote is doubled to two, and a third escapes the quote.
  const std::vector<QuoteCase> cases = {
      {"plain word stays bare", "plan", "plan"},
      {"empty argument is kept as an empty pair", "", R"("")"},
      {"space", "my plan", R"("my plan")"},
      {"tab and newline", "a\tb\nc", "\"a\tb\nc\""},
      {"embedded quote", R"(say "hi")", R"("say \"hi\"")"},
      {"lone quote", R"(")", R"("\"")"},
      {"backslashes without a quote after them are literal", R"(C:\runner\bin)", R"(C:\runner\bin)"},
      {"backslashes in a quoted argument stay single", R"(C:\Program Files\runner)",
       R"("C:\Program Files\runner")"},
      {"trailing backslash before the closing quote is doubled", R"(C:\Program Files\)",
       R"("C:\Program Files\\")"},
      {"trailing backslashes are all doubled", "a b\\\\", R"("a b\\\\")"},
      {"backslash before a quote: both escaped", R"(a\"b)", R"("a\\\"b")"},
      {"two backslashes before a quote", R"(a\\"b)", R"("a\\\\\"b")"},
      {"trailing backslash without spaces stays bare", R"(dir\)", R"(dir\)"},
      {"non-ASCII text is passed through", "Ünïcødé folder", "\"Ünïcødé folder\""},
  };
  for (const auto& c : cases) {
    std::string line;
    appendQuotedArgument(line, c.arg);
    EXPECT_EQ(line, c.quoted) << c.name;
  }
}

TEST(QuoteCommandLine, JoinsProgramAndArgumentsWithSingleSpaces) {
  const std::vector<std::string> args = {"backup", "", R"(C:\My Files\params.json)", R"(--label="x y")"};
  EXPECT_EQ(quoteCommandLine(R"(C:\Tools\sarvik.exe)", args),
            R"(C:\Tools\sarvik.exe backup "" "C:\My Files\params.json" "--label=\"x y\"")");
  EXPECT_EQ(quoteCommandLine(R"(C:\Program Files\sarvik.exe)", {}), R"("C:\Program Files\sarvik.exe")");
}

}  // namespace
}  // namespace otx::platform
