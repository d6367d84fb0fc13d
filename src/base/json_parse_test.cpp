#include "base/json_parse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace otx {
namespace {

TEST(ParseJson, RefusesDeepNestingBeforeTheParserRecurses) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    const char* name;
    std::string text;
    bool parses;
  } cases[] = {
      {"a hostile depth", "{\"primary_host\":" + deep + "}", false},
      {"just past the limit", std::string(65, '[') + std::string(65, ']'), false},
      {"at the limit", std::string(64, '[') + std::string(64, ']'), true},
      {"brackets inside strings do not count", "{\"a\":\"" + std::string(500, '[') + "\"}", true},
      {"escaped quotes keep the string open", R"({"a":"\"[[[[","b":[1]})", true},
      {"invalid JSON reaches the parser", "{\"a\": tru}", false},
  };
  for (const auto& c : cases) {
    auto parsed = parseJson(c.text);
    EXPECT_EQ(parsed.has_value(), c.parses) << c.name;
  }
  auto refused = parseJson(deep);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "JSON nested deeper than 64 levels");
}

// The parser stops at a NUL byte: what follows one must not pass unread.
TEST(ParseJson, ATextHoldingANulByteIsRefused) {
  using namespace std::string_literals;
  for (const std::string& text : {"{\"a\":1}\0{\"console_password\":\"x\"}"s, "{\"a\":\"b\0c\"}"s, "\0"s}) {
    auto parsed = parseJson(text);
    ASSERT_FALSE(parsed) << text.size();
    EXPECT_EQ(parsed.error().message(), "JSON text holds a NUL byte");
  }
}

TEST(ParseJson, ErrorsNeverQuoteTheInput) {
  auto bad = parseJson(R"({"console_password": "SENT"INEL"})");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message().find("INEL"), std::string::npos) << bad.error().message();
}

}  // namespace
}  // namespace otx
