#include "runner/json_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <optional>
#include <sstream>

#include "base/log.h"

namespace otx::runner {
namespace {

struct JsonCase {
  const char* document;
  std::optional<std::string> value;  // nullopt: an error is expected
  const Error* error;
  friend void PrintTo(const JsonCase& c, std::ostream* os) {
    for (const char* p = c.document; *p != '\0'; ++p) *os << (*p == '\n' ? ' ' : *p);
  }
};

class GetJsonValueTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(GetJsonValueTest, TopLevelValueAsText) {
  auto got = getJsonValue(GetParam().document, "primary_host");
  if (GetParam().value) {
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, *GetParam().value);
  } else {
    ASSERT_FALSE(got) << *got;
    EXPECT_TRUE(isError(got.error(), *GetParam().error)) << got.error().message();
    EXPECT_EQ(got.error().message(), GetParam().error->message());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetJsonValueTest,
    ::testing::Values(JsonCase{R"({"primary_host": "primary-1"})", "primary-1", nullptr},
                      JsonCase{R"({"version": "2023.8.11",
                                  "primary_host": "qx.example.com"})",
                               "qx.example.com", nullptr},
                      JsonCase{R"({"primary_host": "say \"hi\""})", "say \"hi\"", nullptr},
                      JsonCase{R"({"primary_host": 42})", "42", nullptr},
                      JsonCase{R"({"primary_host": true})", "true", nullptr},
                      JsonCase{R"({"primary_host": ["a", "b"]})", R"(["a","b"])", nullptr},
                      JsonCase{R"({"primary_host": ""})", "", nullptr},
                      JsonCase{R"({"version": "1"})", std::nullopt, &kJsonValueNotFound},
                      JsonCase{R"({"primary_host": null})", std::nullopt, &kJsonValueNotFound},
                      JsonCase{R"({"nested": {"primary_host": "x"}})", std::nullopt, &kJsonValueNotFound},
                      JsonCase{"not json", std::nullopt, &kInvalidJson},
                      JsonCase{R"(["primary_host"])", std::nullopt, &kInvalidJson},
                      JsonCase{"", std::nullopt, &kInvalidJson}));

TEST(GetJsonValue, DecoderErrorIsLoggedWithoutTheDocumentsText) {
  // Static: the process-wide logger may hold the sink a little longer than the test.
  static std::ostringstream out;
  out.str("");
  log::setOutputForTests(std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
  auto got = getJsonValue(R"({"primary_host": "p", "console_password": "s3cret)", "primary_host");
  log::setOutputForTests(nullptr);

  ASSERT_FALSE(got);
  EXPECT_TRUE(isError(got.error(), kInvalidJson));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("parse error"));
  EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("s3cret")));
}

}  // namespace
}  // namespace otx::runner
