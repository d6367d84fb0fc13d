/*
 * Exercises parseJson() through its public result only, checking which texts it refuses and the
 * exact error wording. Depth is checked before the parser runs, and a NUL byte, a key repeated
 * within one object and UTF-16 or UTF-32 input are refused. Error texts name a path of keys and
 * indexes and never carry bytes of a value. Each table-driven test reports the failing case by its
 * name.
 */
#include "base/json_parse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace otx {
namespace {

TEST(ParseJson, RefusesDeepNestingBeforeTheParserRecurses) {
  // One hundred thousand levels is far beyond the limit of 64; the refusal has to come from the
  // depth check, before anything recurses.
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
  // Only success or failure is compared here; the exact message is checked separately below.
  for (const auto& c : cases) {
    auto parsed = parseJson(c.text);
    EXPECT_EQ(parsed.has_value(), c.parses) << c.name;
  }
  // Without any key around it, the deep text must fail with the depth message itself and not with
  // a parse error.
  auto refused = parseJson(deep);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "JSON nested deeper than 64 levels");
}

// The parser stops at a NUL byte: what follows one must not pass unread.
TEST(ParseJson, ATextHoldingANulByteIsRefused) {
  using namespace std::string_literals;
  // The NUL comes between two documents, inside a string, and alone; any of these must be refused
  // before the parser could stop early.
  for (const std::string& text : {"{\"a\":1}\0{\"console_password\":\"x\"}"s, "{\"a\":\"b\0c\"}"s, "\0"s}) {
    auto parsed = parseJson(text);
    // The failure shows the length, not the text, since the text holds a NUL byte.
    ASSERT_FALSE(parsed) << text.size();
    EXPECT_EQ(parsed.error().message(), "JSON text holds a NUL byte");
  }
}

TEST(ParseJson, ErrorsNeverQuoteTheInput) {
  // The stray quote ends the string partway through, so the rest of the value becomes the invalid
  // token that the parser would quote.
  auto bad = parseJson(R"({"console_password": "SENT"INEL"})");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message().find("INEL"), std::string::npos) << bad.error().message();
}

// A document that means two things is refused, and every error says where,
// never what the value was.
TEST(ParseJson, ErrorsNameThePathAndNeverTheValue) {
  using namespace std::string_literals;
  // Each case pairs an input with the complete expected error; the path uses dots for keys and
  // brackets for list indexes.
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"a key twice at the top", R"({"version":"1.0.0","primary_host":"h","version":"2025.1.0"})",
       R"(the key "version" appears twice)"},
      {"a key twice three levels down", R"({"a":{"b":{"c":1,"d":[],"c":2}}})", R"(the key "a.b.c" appears twice)"},
      {"a key twice in a list's object", R"({"l":[{"x":1},{"y":1,"y":2}]})", R"(the key "l[1].y" appears twice)"},
      {"the same key written with an escape", R"({"version":1,"vers\u0069on":2})",
       R"(the key "version" appears twice)"},
      {"a key of control characters, shown in ASCII", "{\"a\\u001b]52\":1,\"a\\u001b]52\":2}",
       R"(the key "a\u001b]52" appears twice)"},
      {"a number too large", R"({"console_password": 9e999})", R"(the number at "console_password" is out of range)"},
      {"a number too large in a list", R"({"a":[1, -1e400]})", R"(the number at "a[1]" is out of range)"},
      {"a number too large alone", "1e999", "a number is out of range"},
      {"UTF-16 with a byte-order mark", "\xFF\xFE{\0}\0"s, "the file is UTF-16 (little-endian): save it as UTF-8"},
      {"UTF-16 without one", "{\0\"\0a\0\"\0:\0"s, "the file is UTF-16 (little-endian): save it as UTF-8"},
      {"big-endian UTF-16", "\0{\0}"s, "the file is UTF-16 (big-endian): save it as UTF-8"},
      {"big-endian UTF-16 with its mark", "\xFE\xFF\0{\0}"s, "the file is UTF-16 (big-endian): save it as UTF-8"},
      {"UTF-32", "{\0\0\0}\0\0\0"s, "the file is UTF-32 (little-endian): save it as UTF-8"},
      {"UTF-32 with its mark", "\xFF\xFE\0\0{\0\0\0"s, "the file is UTF-32 (little-endian): save it as UTF-8"},
      {"big-endian UTF-32", "\0\0\0{\0\0\0}"s, "the file is UTF-32 (big-endian): save it as UTF-8"},
  };
  // Every case must fail and give exactly its listed message.
  for (const auto& c : cases) {
    auto parsed = parseJson(c.text);
    ASSERT_FALSE(parsed) << c.name;
    EXPECT_EQ(parsed.error().message(), c.error) << c.name;
  }
  // An invalid bare token after a key: the error names the key's path in parentheses but must not
  // contain the token.
  auto broken = parseJson(R"({"a": 1, "console_password": hunter2})");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().message().find(R"((at "console_password"))"), std::string::npos) << broken.error().message();
  EXPECT_EQ(broken.error().message().find("hunter"), std::string::npos) << broken.error().message();
}

TEST(ParseJson, KeysMayRepeatInDifferentObjects) {
  // The same key in different objects is allowed, and a UTF-8 byte-order mark in front of the text
  // is accepted.
  for (const char* text : {R"({"a":{"x":1},"b":{"x":1},"x":[{"x":1},{"x":2}]})", "\xEF\xBB\xBF{\"a\":1}"}) {
    auto parsed = parseJson(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error().message();
  }
  // The result must equal the library's own parse, so the extra checks leave a valid document
  // unchanged.
  auto parsed = parseJson(R"({"b":[1,{"c":null}],"a":"é"})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, nlohmann::json::parse(R"({"b":[1,{"c":null}],"a":"é"})"));
}

}  // namespace
}  // namespace otx
