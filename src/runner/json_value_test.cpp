#include "runner/json_value.h"

#include <gtest/gtest.h>

#include <optional>

namespace otx::runner {
namespace {

struct JsonCase {
  const char* document;
  std::optional<std::string> value;  // nullopt: an error is expected
  const Error* error;
};

class GetJSONValueTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(GetJSONValueTest, TopLevelValueAsText) {
  auto got = getJSONValue(GetParam().document, "primary_host");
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
    Cases, GetJSONValueTest,
    ::testing::Values(JsonCase{R"({"primary_host": "primary-1"})", "primary-1", nullptr},
                      JsonCase{R"({"version": "2023.8.11",
                                  "primary_host": "qx.example.com"})",
                               "qx.example.com", nullptr},
                      JsonCase{R"({"primary_host": "say \"hi\""})", "say \"hi\"", nullptr},
                      JsonCase{R"({"primary_host": 42})", "42", nullptr},
                      JsonCase{R"({"primary_host": true})", "true", nullptr},
                      JsonCase{R"({"primary_host": ["a", "b"]})", R"(["a","b"])", nullptr},
                      JsonCase{R"({"primary_host": ""})", "", nullptr},
                      JsonCase{R"({"version": "1"})", std::nullopt, &kJSONValueNotFound},
                      JsonCase{R"({"primary_host": null})", std::nullopt, &kJSONValueNotFound},
                      JsonCase{R"({"nested": {"primary_host": "x"}})", std::nullopt, &kJSONValueNotFound},
                      JsonCase{"not json", std::nullopt, &kInvalidJSON},
                      JsonCase{R"(["primary_host"])", std::nullopt, &kInvalidJSON},
                      JsonCase{"", std::nullopt, &kInvalidJSON}));

}  // namespace
}  // namespace otx::runner
