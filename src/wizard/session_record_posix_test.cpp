/*
 * Tests, on POSIX systems, the sealing of the SSH password, the per-user key file behind it, and
 * the session and outcome records built on both. Each test that touches files runs in a fresh
 * TempWorkDir, so relative paths such as ".lastsession" and "data/" land in a folder of their own
 * that is removed afterwards. Keys come from fixedKey, which returns the same bytes on every call
 * so a value sealed in one step opens in a later one, or from brokenKey, which always fails.
 * Warnings are gathered through the SessionHooks log callback into a vector and checked for count
 * and wording.
 */
#include "wizard/session_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "base/crypto.h"
#include "platform/user_secret.h"
#include "wizard/session_test_util.h"

namespace otx::wizard {
namespace {

using testing::modeOf;
using testing::TempWorkDir;
using testing::writeText;

// A KeySource returning crypto::kKeySize copies of `fill`: two keys with the same fill match, and
// a different fill stands for another user's key.
KeySource fixedKey(char fill) {
  return [fill]() -> Result<std::string> { return std::string(crypto::kKeySize, fill); };
}
// A KeySource whose every call fails with "no key today", the text the sealing warning is later
// expected to end with.
KeySource brokenKey() {
  return []() -> Result<std::string> { return fail("no key today"); };
}

TEST(PasswordCryptTest, RoundTripAndEveryWayOpeningFails) {
  auto sealed = encryptPassword("s3cret pässword", fixedKey('a'));
  ASSERT_TRUE(sealed) << sealed.error().message();
  EXPECT_EQ(decryptPassword(*sealed, fixedKey('a')).value_or("?"), "s3cret pässword");
  EXPECT_NE(*sealed, encryptPassword("s3cret pässword", fixedKey('a')).value());  // fresh nonce
  // The sealed text is base64; its decoded bytes are measured below.
  auto raw = crypto::base64Decode(*sealed).value();
  // The decoded length is nonce plus plaintext bytes plus tag: "s3cret pässword" is 15 characters
  // but 16 bytes in UTF-8, so the ciphertext adds no bytes beyond the text itself.
  EXPECT_EQ(raw.size(), crypto::kNonceSize + 15 + 1 /* ä is two bytes */ + crypto::kTagSize);

  // A copy of the sealed bytes with the lowest bit of the last byte flipped.
  std::string tampered = raw;
  tampered.back() ^= 1;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {*sealed, "failed to open cipher"},  // another user's key (below)
      {crypto::base64Encode(tampered), "failed to open cipher"},
      {"not base64!", "failed to decode password"},
      {crypto::base64Encode("short"), "invalid encrypted data"},
  };
  // Every case is opened with key 'b'. Each must fail, and the start of its message tells the
  // failures apart: a cipher that will not open, text that is not base64, and a decoded value of
  // only five bytes.
  for (const auto& [text, reason] : cases) {
    auto opened = decryptPassword(text, fixedKey('b'));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message().starts_with(reason)) << opened.error().message();
  }
  // When the key cannot be obtained, sealing reports failure.
  EXPECT_FALSE(encryptPassword("x", brokenKey()));
}

TEST(UserSecretTest, CreatedOnceOwnerOnlyAndRefusedWhenExposed) {
  TempWorkDir dir;
  const std::string folder = dir.path() + "/cfg/otx";
  auto first = platform::userSecret(folder, "session.key", 32);
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->size(), 32u);
  // A second call with the same folder and name returns the stored bytes instead of making new
  // ones.
  EXPECT_EQ(platform::userSecret(folder, "session.key", 32).value(), *first);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(folder + "/session.key"), 0600u);
  // A different file name in the same folder gets its own random secret.
  EXPECT_NE(platform::userSecret(folder, "other.key", 32).value(), *first);

  // Once others may read the key file (0644) it is refused.
  std::filesystem::permissions(folder + "/session.key", std::filesystem::perms(0644));
  EXPECT_FALSE(platform::userSecret(folder, "session.key", 32));
  // A file holding fewer than the requested 32 bytes is refused.
  writeText(folder + "/short.key", "abc");
  EXPECT_FALSE(platform::userSecret(folder, "short.key", 32));
  // A symbolic link is refused even though it points at a valid key file in the same folder.
  std::filesystem::create_symlink(folder + "/other.key", folder + "/link.key");
  EXPECT_FALSE(platform::userSecret(folder, "link.key", 32));
}

// A FIFO in the key's place would block a reading open for ever, and the
// wizard reads the key at quit: it must be refused at once. Should the open
// block after all, a writer is opened to release it, so the test ends.
TEST(UserSecretTest, AFifoInTheKeysPlaceIsRefusedWithoutWaiting) {
  TempWorkDir dir;
  const std::string folder = dir.path() + "/otx";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = folder + "/session.key";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // userSecret runs on another thread so a blocking open cannot hang the test itself; 30 seconds
  // is only an upper bound on the wait.
  auto pending = std::async(std::launch::async, [&] { return platform::userSecret(folder, "session.key", 32); });
  const bool finished = pending.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!finished) {
    // O_NONBLOCK lets this open return even if no reader is waiting; when one is, the writer's
    // arrival releases it, so pending.get() below can return.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  auto secret = pending.get();
  // Checked only after get(), so the future is always collected before the test reports a failure.
  EXPECT_TRUE(finished) << "opening the key waited on the FIFO";
  ASSERT_FALSE(secret);
  EXPECT_NE(secret.error().message().find("not a regular file"), std::string::npos) << secret.error().message();
}

// Whoever may write in the key's folder could put a key of their own there:
// such a folder is refused, with the reason, and nothing is created in it.
TEST(UserSecretTest, AFolderOthersMayWriteIsRefused) {
  TempWorkDir dir;
  // Each mode gives group or others write permission; 01777 adds the sticky bit, and the folder is
  // still refused.
  for (unsigned mode : {0777u, 0770u, 0722u, 01777u}) {
    SCOPED_TRACE(mode);
    const std::string folder = dir.path() + "/otx" + std::to_string(mode);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // mkdir's mode is reduced by the umask, so chmod sets the exact mode afterwards; the same
    // holds for the 0755 folder below.
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    auto secret = platform::userSecret(folder, "session.key", 32);
    ASSERT_FALSE(secret);
    EXPECT_NE(secret.error().message().find("can be written by others"), std::string::npos)
        << secret.error().message();
    EXPECT_FALSE(std::filesystem::exists(folder + "/session.key"));
  }
  // 0755 lets others read and enter but not write, and is accepted.
  const std::string own = dir.path() + "/otx0755";
  ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  EXPECT_TRUE(platform::userSecret(own, "session.key", 32));
  if (::geteuid() == 0) {  // as root the test can hand the folder to another user
    const std::string theirs = dir.path() + "/theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    // The folder keeps mode 0700, so only its changed owner can cause the refusal.
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    auto secret = platform::userSecret(theirs, "session.key", 32);
    ASSERT_FALSE(secret);
    EXPECT_NE(secret.error().message().find("belongs to another user"), std::string::npos);
  }
}

TEST(SessionRecordTest, QuitRecordSealsThePasswordAndNamesTheWorkflow) {
  std::vector<std::string> warnings;
  // Designated initializers: every warning line passed to log is appended to `warnings`.
  SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
  Values store{{"sshPassword", std::string("pw")}, {"primary_host", std::string("h")}};

  auto record = sessionRecord(store, "qxInstall", hooks);
  // The plain password never reaches the record; only the sealed form does, and it opens with the
  // same key back to "pw".
  EXPECT_FALSE(record.contains("sshPassword"));
  EXPECT_EQ(decryptPassword(readText(record, "sshPassword_encrypted").value(), fixedKey('k')), "pw");
  EXPECT_EQ(readText(record, "workflow"), "qxInstall");
  EXPECT_EQ(readText(record, "primary_host"), "h");
  EXPECT_TRUE(warnings.empty());

  // Neither an empty text nor a non-text value (the int 5) is sealed or kept, and neither raises a
  // warning, since the vector is still empty at the end; an empty workflow is still written as an
  // empty text.
  for (const std::any& empty : {std::any(std::string()), std::any(5)}) {
    auto r = sessionRecord({{"sshPassword", empty}}, "", hooks);
    EXPECT_FALSE(r.contains("sshPassword") || r.contains("sshPassword_encrypted"));
    EXPECT_EQ(readText(r, "workflow"), "");
  }

  hooks.key = brokenKey();
  // With a failing key the password is dropped entirely, and exactly one warning carries the key's
  // error text.
  auto unsealed = sessionRecord(store, "qxUpgrade", hooks);
  EXPECT_FALSE(unsealed.contains("sshPassword") || unsealed.contains("sshPassword_encrypted"));
  EXPECT_EQ(warnings, std::vector<std::string>{"Warning: Failed to encrypt password: no key today"});
}

TEST(SessionRecordTest, SaveWritesSortedTabIndentedOwnerOnlyFiles) {
  TempWorkDir dir;
  Values v{{"b", 1}, {"a", Strings{"x"}}, {"c", StringMap{{"k", "v"}}}, {"d", 2.5}};
  ASSERT_TRUE(saveParams(v, ".lastsession"));
  // Members come out sorted by key (a, b, c, d), each nested level indented one more tab, with no
  // newline after the closing brace.
  EXPECT_EQ(testing::readText(".lastsession"),
            "{\n\t\"a\": [\n\t\t\"x\"\n\t],\n\t\"b\": 1,\n\t\"c\": {\n\t\t\"k\": \"v\"\n\t},\n\t\"d\": 2.5\n}");
  EXPECT_EQ(modeOf(".lastsession"), 0600u);
  // A leftover 0644 file is replaced, and the new one is again 0600, so the old mode is not
  // carried over.
  writeText(".lastsession", "old", 0644);
  ASSERT_TRUE(saveParams({{"n", 1}}, ".lastsession"));
  EXPECT_EQ(modeOf(".lastsession"), 0600u);
  EXPECT_NE(testing::readText(".lastsession"), "old");

  // Outcome records are written once: the first result stays.
  const std::string record = "data/fail_install_20240501_093015.json";
  // The first write-once to a new path succeeds and creates "data" with mode 0700.
  ASSERT_TRUE(saveParams({{"run", 1}}, record, platform::WriteRule::kWriteOnce));
  EXPECT_EQ(modeOf("data"), 0700u);
  // A second write-once to the same path fails with kFileExists and leaves the first content in
  // place.
  auto second = saveParams({{"run", 2}}, record, platform::WriteRule::kWriteOnce);
  ASSERT_FALSE(second);
  EXPECT_TRUE(isError(second.error(), platform::kFileExists));
  EXPECT_NE(testing::readText(record).find("\"run\": 1"), std::string::npos);
  writeText("data/success_x.json", "");  // an empty file left by a crash is replaced
  EXPECT_TRUE(saveParams({{"run", 3}}, "data/success_x.json", platform::WriteRule::kWriteOnce));

  // No temporary file stays behind.
  int files = 0;
  // Only regular files are counted: .lastsession, the fail record and success_x.json make three,
  // so a temporary file left by any of the writes would raise the count.
  for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
  for (auto& e : std::filesystem::directory_iterator("data")) files += e.is_regular_file();
  EXPECT_EQ(files, 3);
}

TEST(SessionRecordTest, LoadConvertsWhatTheRecordCannotKeep) {
  TempWorkDir dir;
  std::vector<std::string> warnings;
  SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
  // Values of kinds the loader converts or filters, saved and read back through a real file.
  Values saved{{"p1_compiler_count", 3},
               {"dns_alt_names", AnyList{std::string("a"), 1.0, std::string("b")}},
               {"compiler_hosts", Strings{"c1"}},
               {"config", Values{{"OTXLog", std::string("OTXLog_20240501_093015.log")}, {"n", 1.0}}},
               {"other", AnyList{std::string("kept"), 2.0}},
               {"sshPassword_encrypted", encryptPassword("pw", fixedKey('k')).value()}};
  ASSERT_TRUE(saveParams(saved, ".lastsession"));

  auto loaded = loadSession(".lastsession", hooks);
  ASSERT_TRUE(loaded);
  // An int saved as 3 comes back only as a double: readInt sees nothing, readNumber sees 3.0.
  EXPECT_EQ(readInt(*loaded, "p1_compiler_count"), std::nullopt);
  EXPECT_EQ(readNumber(*loaded, "p1_compiler_count"), 3.0);
  // In dns_alt_names the number 1.0 is dropped and only the texts stay.
  EXPECT_EQ(readStrings(*loaded, "dns_alt_names"), (Strings{"a", "b"}));
  EXPECT_EQ(readStrings(*loaded, "compiler_hosts"), Strings{"c1"});
  // config keeps only its text members, so the number "n" is gone.
  EXPECT_EQ(readStringMap(*loaded, "config"), (StringMap{{"OTXLog", "OTXLog_20240501_093015.log"}}));
  // A list under a key with no special rule stays an AnyList holding both kinds.
  EXPECT_EQ(std::any_cast<AnyList>(loaded->at("other")).size(), 2u);
  EXPECT_EQ(readText(*loaded, "sshPassword"), "pw");
  // Once opened, the sealed member is replaced by "sshPassword".
  EXPECT_FALSE(loaded->contains("sshPassword_encrypted"));
  EXPECT_TRUE(warnings.empty());

  // Another user's key: the password stays sealed and a warning is logged.
  hooks.key = fixedKey('z');
  auto other = loadSession(".lastsession", hooks);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->contains("sshPassword"));
  EXPECT_TRUE(other->contains("sshPassword_encrypted"));
  // Exactly one warning, whose text begins with the error decryptPassword gave.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("Warning: Failed to decrypt SSH password from session: failed to open cipher"))
      << warnings[0];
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
  // Each case writes one file with its mode and checks only whether loadSession returns a value.
  const std::vector<Case> cases = {
      {"good", "data/fail_install_1.json", good, 0600, true},
      {"a run cut off", "data/started_install_1.json", good, 0600, true},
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
    // writeText sets the given mode, so the 0666 case gives a file others may write, which is
    // refused despite its good JSON.
    writeText(c.path, c.content, c.mode);
    EXPECT_EQ(loadSession(c.path, hooks).has_value(), c.loads);
  }
  // A folder at a path is refused as well.
  EXPECT_FALSE(loadSession("data", hooks));  // a folder
  if (::geteuid() == 0) {  // as root the test can hand a record to another user
    writeText(".lastsession", good);
    // The record keeps mode 0600, so only its changed owner can cause the refusal.
    ASSERT_EQ(::chown(".lastsession", 65534, 65534), 0);
    EXPECT_FALSE(loadSession(".lastsession", hooks));
    std::filesystem::remove(".lastsession");
  }
  // A record path naming no existing file gives nothing.
  EXPECT_FALSE(loadSession("data/fail_missing.json", hooks));

  // Wrong kinds load, and readers see them as missing; a config naming a log
  // file elsewhere is dropped so the running wizard keeps its own.
  writeText(".lastsession",
            R"({"workflow": 7, "config": {"OTXLog": "../../etc/x"}, "dns_alt_names": "a",
               "p1_compiler_count": "3", "sshPassword_encrypted": 5})");
  auto odd = loadSession(".lastsession", hooks);
  ASSERT_TRUE(odd);
  // "workflow" saved as the number 7 loads, but readText reports it missing.
  EXPECT_EQ(readText(*odd, "workflow"), std::nullopt);
  // "../../etc/x" is not of the run log's form, so config is dropped.
  EXPECT_FALSE(odd->contains("config"));
  EXPECT_EQ(readStrings(*odd, "dns_alt_names"), std::nullopt);
  // The text "3" is not a number to readNumber.
  EXPECT_EQ(readNumber(*odd, "p1_compiler_count"), std::nullopt);
  // Nesting far deeper than any record is refused before parsing.
  writeText(".lastsession", R"({"deep": )" + std::string(200000, '[') + std::string(200000, ']') + "}");
  // 200000 nested brackets are refused outright rather than parsed.
  EXPECT_FALSE(loadSession(".lastsession", hooks));
  // A config that is a text, not an object, is dropped even though the text has the run-log form.
  writeText(".lastsession", R"({"config": "OTXLog_1.log"})");
  EXPECT_FALSE(loadSession(".lastsession", hooks)->contains("config"));
}

// A key path is a file name and may hold any bytes: a resumed session must
// point at the same file, not at one whose name has U+FFFD in their place.
TEST(SessionRecordTest, TextsThatAreNotUtf8ComeBackByteForByte) {
  TempWorkDir dir;
  SessionHooks hooks{.key = fixedKey('k')};
  // Bytes that are not valid UTF-8, kept in a path.
  const std::string keyPath = "/home/op/.ssh/id_\xff\xfe";
  const std::string folder = "/home/op/caf\xe9";  // Latin-1 "café"
  const Values saved{{"sshKeyPath", keyPath},
                     {"currentPath", folder},
                     {"primary_host", std::string("qx1.example.com")},
                     {"compiler_hosts", Strings{"c1", "c\x80"}},
                     {"config", StringMap{{"OTXLog", "OTXLog_20240501_093015.log"}, {"note", "\xc3("}}}};
  // Both the session record and an outcome record under data/ go through the same encoding;
  // saveParams creates data/ for the second.
  for (const std::string path : {".lastsession", "data/fail_install_20240501_093015.json"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(saveParams(saved, path));
    const std::string text = testing::readText(path);
    EXPECT_EQ(text.find("\xef\xbf\xbd"), std::string::npos) << "no U+FFFD written";
    // Only texts that are not UTF-8 are wrapped; a UTF-8 text is written as a plain JSON string.
    EXPECT_NE(text.find("\"primary_host\": \"qx1.example.com\""), std::string::npos) << "UTF-8 stays plain";
    auto loaded = loadSession(path, hooks);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(readText(*loaded, "sshKeyPath"), keyPath);
    EXPECT_EQ(readText(*loaded, "currentPath"), folder);
    EXPECT_EQ(readText(*loaded, "primary_host"), "qx1.example.com");
    // Bytes that are not UTF-8 survive inside a list of texts and inside config too.
    EXPECT_EQ(readStrings(*loaded, "compiler_hosts"), (Strings{"c1", "c\x80"}));
    EXPECT_EQ(readStringMap(*loaded, "config")->at("note"), "\xc3(");
  }
  // Only the exact form is read back as bytes: another object, or one whose
  // text is not base64, stays what it was.
  writeText(".lastsession", R"({"a": {"$bytes_base64": "not base64!"}, "b": {"$bytes_base64": "eA==", "x": 1},
                                 "c": {"$bytes_base64": "eA=="}})");
  // "a" holds text that is not base64 and "b" has a second member, so both stay objects and
  // readText sees neither; only "c", with its single member, comes back as a text.
  auto odd = loadSession(".lastsession", hooks);
  ASSERT_TRUE(odd);
  EXPECT_EQ(readText(*odd, "a"), std::nullopt);
  EXPECT_EQ(readText(*odd, "b"), std::nullopt);
  EXPECT_EQ(readText(*odd, "c"), "x");
}

// A record's "config" names the file the resumed run appends its log lines
// to: only a name of the run log's own form is taken, anything else is
// dropped with one warning line that cannot carry controls from the record.
TEST(SessionRecordTest, ConfigNamingAFileOtherThanARunLogIsIgnored) {
  TempWorkDir dir;
  struct Case {
    std::string log;
    bool kept;
  };
  // Only "OTXLog_", then digits and underscores, then ".log" passes: a path part, a trailing
  // suffix, a second ".log", a letter or a dash in the stamp, an empty stamp, or control
  // characters all fail, while a stamp as short as "1" is accepted.
  const std::vector<Case> cases = {
      {"OTXLog_20240501_093015.log", true},
      {".env", false},
      {".lastsession", false},
      {"data/success_install_20240501_093015.json", false},
      {"OTXLog_20240501_093015.log/..", false},
      {"./OTXLog_20240501_093015.log", false},
      {"OTXLog_1.log", true},
      {"OTXLog_.log", false},
      {"OTXLog__.log.log", false},
      {"OTXLog_20240501-093015.log", false},
      {"OTXLog_20240501_093015.log.env", false},
      {"OTXLog_2024O501_093015.log", false},
      {"OTXLog_\x1b]0;pwned\a.log", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    // The name rule and the loader are checked against the same expectation for each case.
    EXPECT_EQ(isRunLogName(c.log), c.kept);
    std::vector<std::string> warnings;
    SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
    // otx_version is a second text member, so a kept config is shown keeping all its texts and a
    // dropped one losing them too.
    ASSERT_TRUE(saveParams({{"config", StringMap{{"OTXLog", c.log}, {"otx_version", "v1"}}}}, ".lastsession"));
    auto loaded = loadSession(".lastsession", hooks);
    ASSERT_TRUE(loaded);
    if (c.kept) {
      EXPECT_EQ(readStringMap(*loaded, "config"), (StringMap{{"OTXLog", c.log}, {"otx_version", "v1"}}));
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    EXPECT_FALSE(loaded->contains("config"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("Warning: ignoring the session's config naming"));
    // The warning mentions the name, yet no escape, bell or newline from it may reach the log
    // line.
    EXPECT_EQ(warnings[0].find_first_of("\x1b\a\n"), std::string::npos) << warnings[0];
  }

  // A config naming no log at all is dropped the same way.
  std::vector<std::string> warnings;
  SessionHooks hooks{.key = fixedKey('k'), .log = [&](const std::string& l) { warnings.push_back(l); }};
  writeText(".lastsession", R"({"config": {"otx_version": "v1"}})");
  EXPECT_FALSE(loadSession(".lastsession", hooks)->contains("config"));
  // One warning for the dropped config.
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace otx::wizard
