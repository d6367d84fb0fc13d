/*
 * Checks the parameters document end to end: which values the filter keeps, the exact compact run
 * forms, the install form without sizing keys, and the handling of invalid UTF-8. It also checks
 * the saved file's modes, layout and write-once rule, and the file and record names. Tests that
 * write files run inside a TempWorkDir, so "data/" is created in a fresh folder each time.
 */
#include "wizard/params_document.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

using testing::modeOf;
using testing::TempWorkDir;
using testing::writeText;

// What the install run has at hand: store values plus the generated password.
Values installValues() {
  // Mixes listed keys with keys outside kParamKeys and with empty replica texts, so the filter has
  // entries to drop for both reasons.
  return {
      {"download_mode", std::string("sarvikhost")},
      {"version", std::string("2025.11.3")},
      {"primary_host", std::string("primary.example.com")},
      {"dns_alt_names", Strings{"qx.example.com", "alt.example.com"}},
      {"compiler_hosts", Strings{"c1.example.com"}},
      {"primary_postgresql_host", std::string("db.example.com")},
      {"managed_node_count", std::string("20000")},
      {"disaster_recovery_enabled", false},
      {"replica_host", std::string()},
      {"replica_postgresql_host", std::string()},
      {"console_password", std::string("Pa55@word#0123456789abcdEFGH$%xy")},
      {"sshUser", std::string("admin")},
      {"sshPassword", std::string("ssh-secret")},
      {"totalSteps", 17},
  };
}

TEST(ParamsDocumentTest, FilterKeepsOnlyNonEmptyTextsBooleansAndTextLists) {
  struct Case {
    const char* what;
    std::any value;
    bool kept;
  };
  // Each case puts one value under a single listed key, so whether it is kept depends on its kind
  // and emptiness alone; numbers, any-lists and text maps are kinds the filter refuses.
  const std::vector<Case> cases = {
      {"text", std::string("primary.example.com"), true},
      {"empty text", std::string(), false},
      {"true", true, true},
      {"false", false, true},
      {"list of texts", Strings{"a.example.com"}, true},
      {"empty list", Strings{}, false},
      {"integer", 20000, false},
      {"number read back from disk", 20000.0, false},
      {"list of any values from disk", AnyList{std::string("a.example.com")}, false},
      {"text map", StringMap{{"a", "b"}}, false},
      {"empty any", std::any{}, false},
  };
  for (const auto& c : cases) {
    Values filtered = filterParams({{"primary_host", c.value}});
    EXPECT_EQ(filtered.count("primary_host"), c.kept ? 1u : 0u) << c.what;
  }
  // Keys outside the list never enter, whatever they hold.
  Values filtered = filterParams(installValues());
  for (const char* key : {"sshUser", "sshPassword", "totalSteps", "replica_host",
                          "replica_postgresql_host"}) {
    EXPECT_EQ(filtered.count(key), 0u) << key;
  }
  // Eleven listed keys minus the two empty replica texts leaves 9; the sizing keys stay because
  // one is a text and the other a boolean, even false.
  EXPECT_EQ(filtered.size(), 9u);
}

TEST(ParamsDocumentTest, RunFormsAreCompactAndSortedAndTheInstallFormDropsSizingKeys) {
  Values filtered = filterParams(installValues());
  // The 9 filtered entries minus managed_node_count and disaster_recovery_enabled leave 7, written
  // without spaces in byte order of their keys.
  EXPECT_EQ(createParamsJson(filtered),
            R"({"compiler_hosts":["c1.example.com"],)"
            R"("console_password":"Pa55@word#0123456789abcdEFGH$%xy",)"
            R"("dns_alt_names":["qx.example.com","alt.example.com"],)"
            R"("download_mode":"sarvikhost","primary_host":"primary.example.com",)"
            R"("primary_postgresql_host":"db.example.com","version":"2025.11.3"})");
  // Other runs hand over everything they filtered.
  EXPECT_EQ(paramsRunForm(filterParams({{"primary_host", std::string("p.example.com")},
                                        {"disaster_recovery_enabled", true},
                                        {"managed_node_count", std::string("1999")}})),
            R"({"disaster_recovery_enabled":true,"managed_node_count":"1999",)"
            R"("primary_host":"p.example.com"})");
  // An empty map encodes as an empty object, not as an empty string.
  EXPECT_EQ(paramsRunForm({}), "{}");
}

TEST(ParamsDocumentTest, InvalidTextIsReportedWithoutItsBytesAndStillEncoded) {
  // The 0xff byte makes the text invalid UTF-8; the "secret" after it lets the test check that the
  // error message does not echo the value.
  Values filtered = {{"primary_host", std::string("bad\xff" "secret")}};
  auto strict = encodeParams(filtered);
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message().find("secret"), std::string::npos) << strict.error().message();
  // Only the bad byte is replaced by the three-byte replacement character; the rest of the text
  // survives.
  EXPECT_EQ(paramsRunForm(filtered), "{\"primary_host\":\"bad\xEF\xBF\xBDsecret\"}");
}

TEST(ParamsDocumentTest, SavedFormIsPrivateSortedTabIndentedAndHoldsThePasswordForItsOwner) {
  TempWorkDir dir;
  const std::string path = outcomeRecordPath(true, "install_20240501_093015.json");
  ASSERT_EQ(path, "data/success_install_20240501_093015.json");

  ASSERT_TRUE(saveParamsFile(filterParams(installValues()), path));
  // The folder and the file are checked separately because each has its own mode.
  EXPECT_EQ(modeOf("data"), 0700u);
  EXPECT_EQ(modeOf(path), 0600u);
  const std::string text = testing::readText(path);
  EXPECT_TRUE(text.starts_with("{\n\t\"compiler_hosts\": [\n\t\t\"c1.example.com\"\n\t],\n"
                               "\t\"console_password\": \"Pa55@word#0123456789abcdEFGH$%xy\",\n"))
      << text;
  EXPECT_NE(text.find("\t\"disaster_recovery_enabled\": false,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t\"managed_node_count\": \"20000\",\n"), std::string::npos) << text;
  // The empty replica texts were filtered out, so their keys appear nowhere in the saved text.
  EXPECT_EQ(text.find("replica_host"), std::string::npos) << text;

  // Resuming the record brings its answers back, never its console password.
  auto record = loadSession(path, {});
  // Reading the saved record back as a session must succeed, keep its answers, and leave out the
  // console password.
  ASSERT_TRUE(record);
  EXPECT_EQ(readText(*record, "version").value_or(""), "2025.11.3");
  EXPECT_FALSE(record->contains("console_password"));
}

TEST(ParamsDocumentTest, AFilledRecordIsNeverOverwrittenButAnEmptyOneIs) {
  TempWorkDir dir;
  const std::string path = outcomeRecordPath(false, "upgrade_20240501_093015.json");
  ASSERT_TRUE(saveParamsFile({{"version", std::string("1")}}, path));
  const std::string first = testing::readText(path);

  auto second = saveParamsFile({{"version", std::string("2")}}, path);
  ASSERT_FALSE(second);
  // The second save is refused with kFileExists, and the first content is left byte for byte.
  EXPECT_TRUE(isError(second.error(), platform::kFileExists));
  EXPECT_EQ(testing::readText(path), first);

  // An empty file at the path does not count as taken, so the next save replaces it.
  writeText(path, "");  // left empty by an earlier crash
  ASSERT_TRUE(saveParamsFile({{"version", std::string("3")}}, path));
  EXPECT_NE(testing::readText(path).find("\"3\""), std::string::npos);
}

TEST(ParamsDocumentTest, AFolderThatCannotBeMadeIsAnErrorAndWritesNothing) {
  TempWorkDir dir;
  // A regular file named "data" blocks the folder; the save must fail and leave that file as it
  // was.
  writeText("data", "a file where the folder should be");
  EXPECT_FALSE(saveParamsFile({{"version", std::string("1")}}, "data/success_x.json"));
  EXPECT_TRUE(std::filesystem::is_regular_file("data"));
}

TEST(ParamsDocumentTest, FileNamesCarryTheJobAndTheLocalStartTime) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // tm_mon counts from zero, so 4 is May, the "05" in the expected names.
  local.tm_mon = 4;
  local.tm_mday = 1;
  local.tm_hour = 9;
  local.tm_min = 30;
  local.tm_sec = 15;
  // tm_isdst -1 lets mktime decide daylight time, and mktime reads the fields as local time, so
  // the expected stamp holds in any time zone.
  local.tm_isdst = -1;
  const auto start = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_EQ(paramsFileName(ParamsJob::kInstall, start), "install_20240501_093015.json");
  EXPECT_EQ(paramsFileName(ParamsJob::kConvert, start), "convert_20240501_093015.json");
  EXPECT_EQ(paramsFileName(ParamsJob::kUpgrade, start), "upgrade_20240501_093015.json");
  EXPECT_EQ(outcomeRecordPath(false, "convert_20240501_093015.json"),
            "data/fail_convert_20240501_093015.json");
}

}  // namespace
}  // namespace otx::wizard
