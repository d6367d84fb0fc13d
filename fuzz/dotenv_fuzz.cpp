// The .env reader.
//
// Properties: every key read is a valid key; each line gives at most one
// value or one problem; every value read back from its double-quoted form is
// the same value; and applying the file keeps variables already set and
// gives every other key its last value.

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "base/dotenv.h"
#include "fuzz_check.h"

using otx::fuzz::check;

namespace {

bool isKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string doubleQuoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = otx::fuzz::asText(data, size);
  const otx::DotEnv parsed = otx::parseDotEnv(text);

  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  check(parsed.values.size() + parsed.problems.size() <= lines, "at most one value or problem per line");

  std::string written;
  for (const auto& [key, value] : parsed.values) {
    check(isKey(key), "a key holds only letters, digits, '_', '.' and '-'");
    written += key + "=" + doubleQuoted(value) + "\n";
  }
  const otx::DotEnv reread = otx::parseDotEnv(written);
  check(reread.problems.empty(), "values written double-quoted read back without problems");
  check(reread.values == parsed.values, "values written double-quoted read back the same");

  // The environment already has the first key; every other key takes its last value.
  std::map<std::string, std::string> env;
  if (!parsed.values.empty()) env[parsed.values.front().first] = "already set";
  const otx::EnvAccess access{
      [&](const std::string& k) -> std::optional<std::string> {
        auto it = env.find(k);
        return it == env.end() ? std::nullopt : std::optional(it->second);
      },
      [&](const std::string& k, const std::string& v) -> otx::Status {
        env[k] = v;
        return {};
      }};
  auto problems = otx::applyDotEnv(text, access);
  check(problems.has_value() && *problems == parsed.problems, "applying reports the reader's problems");
  std::map<std::string, std::string> last;
  for (const auto& [key, value] : parsed.values) last[key] = value;
  for (const auto& [key, value] : last) {
    const bool kept = key == parsed.values.front().first;
    check(env.at(key) == (kept ? std::string("already set") : value),
          "a variable already set keeps its value; others take their last value");
  }
  check(env.size() == last.size(), "only keys of the file are set");
  return 0;
}
