/*
 * Table tests for judgeDiscovery and discoveredValues, run against a fixed list of offered
 * versions with the newest first. record() builds one summary object, and each test wraps it in
 * brackets to form the result line.
 */
#include <gtest/gtest.h>

#include "wizard/screens/upgrade/discovery_outcome.h"

namespace otx::wizard {
namespace {

// Only the version field of each offered entry matters here; the other two are left empty.
const std::vector<ProductVersion> kOffered = {{"2025.11.3", "", ""}, {"2023.8.11", "", ""}, {"2021.7.9", "", ""}};

// One summary record as JSON text; it is not a result line until wrapped in "[" and "]".
std::string record(const std::string& status, const std::string& value) {
  return R"({"target":"qx1.example.test","action":"task","object":"installer::get_infra_summary","status":")" +
         status + R"(","value":)" + value + "}";
}

TEST(DiscoveryOutcomeTest, EachRunEndsInOneOfThreeWays) {
  const std::string v2023 = R"({"qx_version":"2023.8.11","primary_host":"qx1.example.test","convert_required":true})";
  struct Case {
    const char* name;
    int exit;
    std::vector<std::string> lines;
    DiscoveryKind kind;
    std::string version;
    bool reason;
  };
  // 2023.8.11 is below the top offer, 2025.11.3, so it proceeds; 2025.11.3 itself gives nothing
  // newer. An exit of 1 with a success record still fails, with no details and no reason. A
  // failure status, "2023.x" (whose version is kept) and a missing version all carry a reason.
  const Case cases[] = {
      {"older", 0, {"Started task", "[" + record("success", v2023) + "]"}, DiscoveryKind::kProceed, "2023.8.11", false},
      {"newest", 0, {"[" + record("success", R"({"qx_version":"2025.11.3"})") + "]"}, DiscoveryKind::kNothingNewer,
       "2025.11.3", false},
      {"runner failed", 2, {"Failed task"}, DiscoveryKind::kFailed, "", false},
      {"runner failed with a result", 1, {"[" + record("success", v2023) + "]"}, DiscoveryKind::kFailed, "", false},
      {"other status", 0, {"[" + record("failure", v2023) + "]"}, DiscoveryKind::kFailed, "", true},
      {"unreadable version", 0, {"[" + record("success", R"({"qx_version":"2023.x"})") + "]"},
       DiscoveryKind::kFailed, "2023.x", true},
      {"no version", 0, {"[" + record("success", "{}") + "]"}, DiscoveryKind::kFailed, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = judgeDiscovery(c.exit, c.lines, kOffered);
    // Every case must produce a Discovery rather than an error.
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->details.qxVersion, c.version);
    EXPECT_EQ(!d->reason.empty(), c.reason);
  }
}

TEST(DiscoveryOutcomeTest, AResultThatCannotBeDecodedIsAnError) {
  const std::string one = record("success", R"({"qx_version":"2023.8.11"})");
  // Three undecodable inputs: two records in one array, broken JSON, and no result line at all.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"[" + one + "," + one + "]"}, {R"([{"object": broken)"}, {"no result at all"}}) {
    SCOPED_TRACE(lines.back());
    EXPECT_FALSE(judgeDiscovery(0, lines, kOffered));
  }
}

TEST(DiscoveryOutcomeTest, SavedValuesFallBackToTheTypedPrimaryHost) {
  runner::InfraSummary found;
  found.qxVersion = "2023.8.11";
  found.compilers = {"c1.example.test"};
  found.convertRequired = true;
  const auto saved = discoveredValues(found, "typed.example.test");
  EXPECT_EQ(readText(saved, "primary_host"), "typed.example.test");
  EXPECT_EQ(readText(saved, "current_version"), "2023.8.11");
  EXPECT_EQ(readStrings(saved, "compiler_hosts"), (Strings{"c1.example.test"}));
  EXPECT_EQ(readBool(saved, "convert_required"), true);
  EXPECT_EQ(readText(saved, "replica_host"), "");
  // installation_details is stored as a nested Values, not as text.
  auto* details = std::any_cast<Values>(&saved.at("installation_details"));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(readText(*details, "primary_host"), "");  // the record keeps what was reported
  found.primaryHost = "qx1.example.test";
  EXPECT_EQ(readText(discoveredValues(found, "typed.example.test"), "primary_host"), "qx1.example.test");
  // After a failure nothing was found: every value is empty but the typed host.
  const auto empty = discoveredValues({}, "typed.example.test");
  EXPECT_EQ(readText(empty, "primary_host"), "typed.example.test");
  EXPECT_EQ(readBool(empty, "convert_required"), false);
}

}  // namespace
}  // namespace otx::wizard
