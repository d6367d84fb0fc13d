#include "base/json_text.h"

#include <gtest/gtest.h>

namespace otx {
namespace {

TEST(CompactJsonObject, RemovesOnlyWhiteSpaceOutsideStrings) {
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "{}"},
      {" {\n\t\"b\" : 1 ,\r\n \"a\" : [ 1 , 2 ] }\n", R"({"b":1,"a":[1,2]})"},
      // Key order, escapes, spacing inside strings and non-ASCII stay as written.
      {"{ \"z k\" : \"a  b\\t\\\" }\" , \"é\": \"\\u00e9 ü\" }",
       R"({"z k":"a  b\t\" }","é":"\u00e9 ü"})"},
      {"{\"n\": 1.50e+3, \"t\": true, \"x\": null, \"o\": { \"p\" : {} }}",
       R"({"n":1.50e+3,"t":true,"x":null,"o":{"p":{}}})"},
      {"\xEF\xBB\xBF{\"a\": 1}", R"({"a":1})"},
      {"{\"a\": \"ends with backslash \\\\\", \"b\": 2}",
       R"({"a":"ends with backslash \\","b":2})"},
  };
  for (const auto& [in, want] : cases) {
    auto got = compactJsonObject(in);
    ASSERT_TRUE(got.has_value()) << in << ": " << got.error().message();
    EXPECT_EQ(*got, want);
  }
}

TEST(CompactJsonObject, RefusesWhatIsNotAnObject) {
  for (const char* text : {"[1, 2]", "\"text\"", "42", "null"}) {
    auto got = compactJsonObject(text);
    ASSERT_FALSE(got.has_value()) << text;
    EXPECT_EQ(got.error().message(), "not a JSON object");
  }
  for (const char* text : {"", "{", "{\"a\": }", "{} {}", "{'a': 1}"}) {
    auto got = compactJsonObject(text);
    ASSERT_FALSE(got.has_value()) << text;
    EXPECT_NE(got.error().message().find("parse error"), std::string::npos)
        << got.error().message();
    EXPECT_EQ(got.error().message().find("[json.exception"), std::string::npos);
  }
}

TEST(CompactJsonObject, ParseErrorsNeverQuoteTheDocument) {
  // A broken document around a password: the reason gives the position only.
  for (const char* text : {"{\"console_password\": \"hunter2", "{\"console_password\": hunter2}",
                           "{\"a\": 1, \"console_password\": \"hunter2\" x}"}) {
    auto got = compactJsonObject(text);
    ASSERT_FALSE(got.has_value()) << text;
    EXPECT_EQ(got.error().message().find("hunter"), std::string::npos) << got.error().message();
    EXPECT_EQ(got.error().message().find("[json.exception"), std::string::npos);
    EXPECT_NE(got.error().message().find("line 1, column"), std::string::npos);
  }
}

TEST(MaskJsonField, ReplacesTheValueAndKeepsEveryOtherByte) {
  const std::string k = "console_password";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"console_password":"s3cr\"et","b":1})", R"({"console_password":"***","b":1})"},
      {"{ \"a\" : 1,\n  \"console_password\" :\t\"x y\" }",
       "{ \"a\" : 1,\n  \"console_password\" :\t\"***\" }"},
      // Every depth, every occurrence.
      {R"({"o":{"console_password":"a"},"l":[{"console_password":"b"}]})",
       R"({"o":{"console_password":"***"},"l":[{"console_password":"***"}]})"},
      // Non-string values are hidden too.
      {R"({"console_password":12345,"n":null})", R"({"console_password":"***","n":null})"},
      // A key written with escapes is still the key.
      {R"({"console\u005fpassword":"x"})", R"({"console\u005fpassword":"***"})"},
      // The name as a value, or another key, is left alone.
      {R"({"field":"console_password","console_password_hint":"h"})",
       R"({"field":"console_password","console_password_hint":"h"})"},
      // Lists and objects under the key are masked whole, brackets in strings too.
      {R"({"console_password":["S"],"b":2})", R"({"console_password":"***","b":2})"},
      {R"({"console_password":{"v":"S]}"},"b":[1]})", R"({"console_password":"***","b":[1]})"},
      {R"({"console_password":[["S"], {"x": "S"}] })", R"({"console_password":"***" })"},
      {R"({"console_password":["S", )", R"({"console_password":"***")"},
      // Broken and truncated texts: masked as far as recognisable, never kept in clear.
      {R"(Installing with {"console_password":"abc)",
       R"(Installing with {"console_password":"***")"},
      {R"({"console_password":)", R"({"console_password":)"},
      {R"("unterminated)", R"("unterminated)"},
      {"no json at all", "no json at all"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(maskJsonField(in, k, "***"), want) << in;
  }
}

}  // namespace
}  // namespace otx
