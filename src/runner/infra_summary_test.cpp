/*
 * Table tests for the summary helpers: which output line is picked, how a result line decodes into
 * a LogJson, which inputs fail and with which of the two errors, and the argument order of the
 * query.
 */
#include "runner/infra_summary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace otx::runner {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(SelectResultLine, LastLineMentioningObjectWins) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string expected;
  };
  // The third case shows the choice is purely textual: a later non-JSON line containing "object"
  // beats the JSON result.
  const Case cases[] = {
      {"only the result", {R"([{"object":"installer::get_infra_summary"}])"},
       R"([{"object":"installer::get_infra_summary"}])"},
      {"progress after the result",
       {"Starting: object lookup", R"([{"object":"a"}])", "Finished: plan", "Finished in 3s"},
       R"([{"object":"a"}])"},
      {"later line mentioning object", {R"([{"object":"a"}])", "Cleaning up object cache"},
       "Cleaning up object cache"},
      {"none", {"Starting", "Finished"}, ""},
      {"no lines", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(selectResultLine(c.lines), c.expected);
  }
}

TEST(fromPlanOutput, DecodesTheSingleRecordWithAbsentAndNullFieldsEmpty) {
  struct Case {
    const char* name;
    std::string line;
    LogJson expected;
  };
  // The full record carries "unknown_key", which decoding ignores; "nulls" expects a default
  // LogJson, every null field decoding as if absent, and "no value" leaves the whole summary at
  // its defaults.
  const Case cases[] = {
      {"full record",
       R"([{"target":"pe.example","action":"task","object":"installer::get_infra_summary","status":"success",)"
       R"("value":{"qx_version":"2023.8.0","primary_host":"pe.example","replica_host":"rep.example",)"
       R"("compilers":["c1","c2"],"primary_postgresql_host":"db1","replica_postgresql_host":"db2",)"
       R"("convert_required":true,"unknown_key":{"x":1}}}])",
       {"pe.example", "task", "installer::get_infra_summary", "success",
        {"2023.8.0", "pe.example", "rep.example", {"c1", "c2"}, "db1", "db2", true}}},
      {"no replica, no compilers",
       R"([{"target":"t","status":"success","value":{"qx_version":"2025.1.0","primary_host":"p",)"
       R"("convert_required":false}}])",
       {"t", "", "", "success", {"2025.1.0", "p", "", {}, "", "", false}}},
      {"nulls",
       R"([{"target":null,"value":{"qx_version":null,"primary_host":null,"compilers":null,)"
       R"("convert_required":null}}])",
       {}},
      {"no value", R"([{"target":"t"}])", {"t", "", "", "", {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = fromPlanOutput(c.line);
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, c.expected);
  }
}

TEST(fromPlanOutput, RejectsAnythingButAOneRecordArray) {
  struct Case {
    const char* name;
    std::string line;
    bool singleObjectError;  // else an unmarshalling error
  };
  // "null" and "[]" decode to zero records, so like two records they fail the count check; "wrong
  // type" fails inside decoding because convert_required holds text, and the empty line fails to
  // parse.
  const Case cases[] = {
      {"empty line", "", false},
      {"not json", "Finished: plan with object", false},
      {"an object, not an array", R"({"target":"t"})", false},
      {"wrong type", R"([{"target":"t","value":{"convert_required":"yes"}}])", false},
      {"record not an object", R"(["t"])", false},
      {"two records", R"([{"target":"a"},{"target":"b"}])", true},
      {"no records", "[]", true},
      {"null", "null", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = fromPlanOutput(c.line);
    ASSERT_FALSE(got);
    if (c.singleObjectError) {
      EXPECT_TRUE(isError(got.error(), kExpectedSingleObject));
    } else {
      // Both checks together tell the failures apart: the error must not be the count error, and
      // its message must carry the unmarshalling prefix.
      EXPECT_FALSE(isError(got.error(), kExpectedSingleObject));
      EXPECT_THAT(got.error().message(), StartsWith("error unmarshalling plan output JSON: "));
    }
  }
}

TEST(infraSummaryArgs, QueryTargetInJsonModeThenAccessArguments) {
  // The target follows "-t", and the access arguments come last, after "--format json".
  EXPECT_THAT(infraSummaryArgs("pe.example", {"--user", "admin"}),
              ElementsAre("plan", "run", "installer::get_infra_summary", "-t", "pe.example", "--format", "json",
                          "--user", "admin"));
}

}  // namespace
}  // namespace otx::runner
