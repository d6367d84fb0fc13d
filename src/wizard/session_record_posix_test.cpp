#include "wizard/session_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "base/crypto.h"
#include "platform/user_secret.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

using testing::modeOf;
using testing::TempWorkDir;
using testing::writeText;

KeySource fixedKey(char fill) {
  return [fill]() -> Result<std::string> { return std::string(crypto::kKeySize, fill); };
}
KeySource brokenKey() {
  return []() -> Result<std::string> { return fail("no key today"); };
}

TEST(PasswordCryptTest, RoundTripAndEveryWayOpeningFails) {
  auto sealed = encryptPassword("s3cret pässword", fixedKey('a'));
  ASSERT_TRUE(sealed) << sealed.error().message();
  EXPECT_EQ(decryptPassword(*sealed, fixedKey('a')).value_or("?"), "s3cret pässword");
  EXPECT_NE(*sealed, encryptPassword("s3cret pässword", fixedKey('a')).value());  // fresh nonce
  auto raw = crypto::base64Decode(*sealed).value();
  EXPECT_EQ(raw.size(), crypto::kNonceSize + 15 + 1 /* ä is two bytes */ + crypto::kTagSize);

  std::string tampered = raw;
  tampered.back() ^= 1;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {*sealed, "failed to open cipher"},  // another user's key (below)
      {crypto::base64Encode(tampered), "failed to open cipher"},
      {"not base64!", "failed to decode password"},
      {crypto::base64Encode("short"), "invalid encrypted data"},
  };
  for (const auto& [text, reason] : cases) {
    auto opened = decryptPassword(text, fixedKey('b'));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message().starts_with(reason)) << opened.error().message();
  }
  EXPECT_FALSE(encryptPassword("x", brokenKey()));
}

TEST(UserSecretTest, CreatedOnceOwnerOnlyAndRefusedWhenExposed) {
  TempWorkDir dir;
  const std::string folder = dir.path() + "/cfg/otx";
  auto first = platform::userSecret(folder, "session.key", 32);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->size(), 32u);
  EXPECT_EQ(platform::userSecret(folder, "session.key", 32).value(), *first);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(folder + "/session.key"), 0600u);
  EXPECT_NE(platform::userSecret(folder, "other.key", 32).value(), *first);

  std::filesystem::permissions(folder + "/session.key", std::filesystem::perms(0644));
  EXPECT_FALSE(platform::userSecret(folder, "session.key", 32));
  writeText(folder + "/short.key", "abc");
  EXPECT_FALSE(platform::userSecret(folder, "short.key", 32));
  std::filesystem::create_symlink(folder + "/other.key", folder + "/link.key");
  EXPECT_FALSE(platform::userSecret(folder, "link.key", 32));
}

TEST(SessionRecordTest, QuitRecordSealsThePasswordAndNamesTheWorkflow) {
  std::vector<std::string> warnings;
  SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
  Values store{{"sshPassword", std::string("pw")}, {"primary_host", std::string("h")}};

  auto record = sessionRecord(store, "qxInstall", hooks);
  EXPECT_FALSE(record.contains("sshPassword"));
  EXPECT_EQ(decryptPassword(readText(record, "sshPassword_encrypted").value(), fixedKey('k')), "pw");
  EXPECT_EQ(readText(record, "workflow"), "qxInstall");
  EXPECT_EQ(readText(record, "primary_host"), "h");
  EXPECT_TRUE(warnings.empty());

  for (const std::any& empty : {std::any(std::string()), std::any(5)}) {
    auto r = sessionRecord({{"sshPassword", empty}}, "", hooks);
    EXPECT_FALSE(r.contains("sshPassword") || r.contains("sshPassword_encrypted"));
    EXPECT_EQ(readText(r, "workflow"), "");
  }

  hooks.key = brokenKey();
  auto unsealed = sessionRecord(store, "qxUpgrade", hooks);
  EXPECT_FALSE(unsealed.contains("sshPassword") || unsealed.contains("sshPassword_encrypted"));
  EXPECT_EQ(warnings, std::vector<std::string>{"Warning: Failed to encrypt password"});
}

TEST(SessionRecordTest, SaveWritesSortedTabIndentedOwnerOnlyFiles) {
  TempWorkDir dir;
  Values v{{"b", 1}, {"a", Strings{"x"}}, {"c", StringMap{{"k", "v"}}}, {"d", 2.5}};
  ASSERT_TRUE(saveParams(v, ".lastsession"));
  EXPECT_EQ(testing::readText(".lastsession"),
            "{\n\t\"a\": [\n\t\t\"x\"\n\t],\n\t\"b\": 1,\n\t\"c\": {\n\t\t\"k\": \"v\"\n\t},\n\t\"d\": 2.5\n}");
  EXPECT_EQ(modeOf(".lastsession"), 0600u);
  writeText(".lastsession", "old", 0644);
  ASSERT_TRUE(saveParams({{"n", 1}}, ".lastsession"));
  EXPECT_EQ(modeOf(".lastsession"), 0600u);
  EXPECT_NE(testing::readText(".lastsession"), "old");

  // Outcome records are written once: the first result stays.
  const std::string record = "data/fail_install_20240501_093015.json";
  ASSERT_TRUE(saveParams({{"run", 1}}, record, platform::WriteRule::kWriteOnce));
  EXPECT_EQ(modeOf("data"), 0700u);
  auto second = saveParams({{"run", 2}}, record, platform::WriteRule::kWriteOnce);
  ASSERT_FALSE(second);
  EXPECT_TRUE(isError(second.error(), platform::kFileExists));
  EXPECT_NE(testing::readText(record).find("\"run\": 1"), std::string::npos);
  writeText("data/success_x.json", "");  // an empty file left by a crash is replaced
  EXPECT_TRUE(saveParams({{"run", 3}}, "data/success_x.json", platform::WriteRule::kWriteOnce));

  // No temporary file stays behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  for (auto& e : std::filesystem::directory_iterator("data")) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

TEST(SessionRecordTest, LoadConvertsWhatTheRecordCannotKeep) {
  TempWorkDir dir;
  std::vector<std::string> warnings;
  SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
  Values saved{{"p1_compiler_count", 3},
               {"dns_alt_names", AnyList{std::string("a"), 1.0, std::string("b")}},
               {"compiler_hosts", Strings{"c1"}},
               {"config", Values{{"OTXLog", std::string("OTXLog_1.log")}, {"n", 1.0}}},
               {"other", AnyList{std::string("kept"), 2.0}},
               {"sshPassword_encrypted", encryptPassword("pw", fixedKey('k')).value()}};
  ASSERT_TRUE(saveParams(saved, ".lastsession"));

  auto loaded = loadSession(".lastsession", hooks);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(readInt(*loaded, "p1_compiler_count"), std::nullopt);
  EXPECT_EQ(readNumber(*loaded, "p1_compiler_count"), 3.0);
  EXPECT_EQ(readStrings(*loaded, "dns_alt_names"), (Strings{"a", "b"}));
  EXPECT_EQ(readStrings(*loaded, "compiler_hosts"), Strings{"c1"});
  EXPECT_EQ(readStringMap(*loaded, "config"), (StringMap{{"OTXLog", "OTXLog_1.log"}}));
  EXPECT_EQ(std::any_cast<AnyList>(loaded->at("other")).size(), 2u);
  EXPECT_EQ(readText(*loaded, "sshPassword"), "pw");
  EXPECT_FALSE(loaded->contains("sshPassword_encrypted"));
  EXPECT_TRUE(warnings.empty());

  // Another user's key: the password stays sealed and a warning is logged.
  hooks.key = fixedKey('z');
  auto other = loadSession(".lastsession", hooks);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->contains("sshPassword"));
  EXPECT_TRUE(other->contains("sshPassword_encrypted"));
  EXPECT_EQ(warnings, std::vector<std::string>{"Warning: Failed to decrypt SSH password from session"});
}

TEST(SessionRecordTest, LoadRefusesBadRecordsAndPaths) {
  TempWorkDir dir;
  SessionHooks hooks{.key = fixedKey('k')};
  std::filesystem::create_directory("data");
  const std::string good = R"({"workflow": "qxInstall"})";
  struct Case {
    const char* what;
    std::string path;
    std::string content;
    unsigned mode;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"good", "data/fail_install_1.json", good, 0600, true},
      {"truncated", ".lastsession", R"({"workflow": "qxIn)", 0600, false},
      {"not JSON", ".lastsession", "hello", 0600, false},
      {"an array", ".lastsession", "[1, 2]", 0600, false},
      {"empty", ".lastsession", "", 0600, false},
      {"others may write it", ".lastsession", good, 0666, false},
      {"path outside the rule", "data/install_1.json", good, 0600, false},
      {"too large", "data/success_big.json",
       R"({"x": ")" + std::string(2 << 20, 'a') + R"("})", 0600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(c.path, c.content, c.mode);
    EXPECT_EQ(loadSession(c.path, hooks).has_value(), c.loads);
  }
  EXPECT_FALSE(loadSession("data", hooks));  // a folder
  if (::geteuid() == 0) {  // as root the test can hand a record to another user
    writeText(".lastsession", good);
    ASSERT_EQ(::chown(".lastsession", 65534, 65534), 0);
    EXPECT_FALSE(loadSession(".lastsession", hooks));
    std::filesystem::remove(".lastsession");
  }
  EXPECT_FALSE(loadSession("data/fail_missing.json", hooks));

  // Wrong kinds load, and readers see them as missing; a config naming a log
  // file elsewhere is dropped so the running wizard keeps its own.
  writeText(".lastsession",
            R"({"workflow": 7, "config": {"OTXLog": "../../etc/x"}, "dns_alt_names": "a",
               "p1_compiler_count": "3", "sshPassword_encrypted": 5})");
  auto odd = loadSession(".lastsession", hooks);
  ASSERT_TRUE(odd);
  EXPECT_EQ(readText(*odd, "workflow"), std::nullopt);
  EXPECT_FALSE(odd->contains("config"));
  EXPECT_EQ(readStrings(*odd, "dns_alt_names"), std::nullopt);
  EXPECT_EQ(readNumber(*odd, "p1_compiler_count"), std::nullopt);
  // Nesting far deeper than any record is refused before parsing.
  writeText(".lastsession", R"({"deep": )" + std::string(200000, '[') + std::string(200000, ']') + "}");
  EXPECT_FALSE(loadSession(".lastsession", hooks));
  writeText(".lastsession", R"({"config": "OTXLog_1.log"})");
  EXPECT_FALSE(loadSession(".lastsession", hooks)->contains("config"));
}

}  // namespace
}  // namespace otx::wizard
