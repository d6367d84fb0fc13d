/*
 * Parses .env text line by line and applies it to an environment. parseDotEnv trims each line,
 * skips blank and '#' lines, and hands the rest to a lambda that drops a leading "export", splits
 * at the first '=', checks the key's characters and passes the rest to parseValue for quotes and
 * comments. A failing line becomes one problem message and is skipped while the others still
 * count. applyDotEnv walks the pairs backwards so the last duplicate wins and leaves variables the
 * environment already has.
 */
#include "base/dotenv.h"

#include <fmt/format.h>

#include <set>

namespace otx {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are trimmed with blanks, so CRLF line ends read like LF ones.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (isSpace(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

// The value part after "=": quoted, or bare up to an unquoted " #" comment.
Result<std::string> parseValue(std::string_view raw, std::size_t lineNo) {
  std::string_view v = trim(raw);
  if (v.empty()) return std::string();
  const char quote = v.front();
  if (quote == '\'' || quote == '"') {
    std::string out;
    std::size_t i = 1;
    for (; i < v.size() && v[i] != quote; ++i) {
      // Only double quotes unescape; a backslash that is the last character stays, and the missing
      // closing quote then fails the value.
      if (quote == '"' && v[i] == '\\' && i + 1 < v.size()) {
        const char next = v[++i];
        switch (next) {
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          // An unknown escape keeps its backslash: \x stays as the two characters \x.
          default:
            out += '\\';
            out += next;
            break;
        }
        continue;
      }
      out += v[i];
    }
    if (i >= v.size()) return fail(fmt::format("line {}: unterminated quoted value", lineNo));
    // Only blanks or a '#' comment may follow the closing quote: 'x' # c is accepted, 'x' junk
    // fails.
    const std::string_view after = trim(v.substr(i + 1));
    if (!after.empty() && after.front() != '#') {
      return fail(fmt::format("line {}: unexpected text after quoted value", lineNo));
    }
    return out;
  }
  // A bare value ends at the first '#' that follows a blank, so a#b # comment gives a#b.
  if (const std::size_t hash = v.find(" #"); hash != std::string_view::npos) v = v.substr(0, hash);
  if (const std::size_t hash = v.find("\t#"); hash != std::string_view::npos) v = v.substr(0, hash);
  return std::string(trim(v));
}

}  // namespace

DotEnv parseDotEnv(std::string_view text) {
  DotEnv out;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  auto parseLine = [&](std::string_view line) -> Status {
    // "export" counts only when a space or tab follows it, so a key such as exporter is kept
    // whole.
    if (line.starts_with("export") && line.size() > 6 && isSpace(line[6])) line = trim(line.substr(7));
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(fmt::format("line {}: expected KEY=value", lineNo));
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) return fail(fmt::format("line {}: missing key", lineNo));
    for (char c : key) {
      // The key is not echoed: a mistyped line may hold a secret.
      if (!isKeyChar(c)) {
        return fail(fmt::format("line {}: a key holds only letters, digits, '_', '.' and '-'", lineNo));
      }
    }
    auto value = parseValue(line.substr(eq + 1), lineNo);
    if (!value) return fail(value.error());
    out.values.emplace_back(std::string(key), std::move(*value));
    return {};
  };
  // Looping while start <= size reads a last line with no newline; a trailing newline adds one
  // empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNo;
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (auto st = parseLine(line); !st) out.problems.push_back(st.error().message());
  }
  return out;
}

Result<std::vector<std::string>> applyDotEnv(std::string_view text, const EnvAccess& env) {
  DotEnv parsed = parseDotEnv(text);
  // A key given twice takes its last value, as a shell sourcing the file would.
  std::set<std::string> seen;
  for (auto it = parsed.values.rbegin(); it != parsed.values.rend(); ++it) {
    const auto& [key, value] = *it;
    // The key is marked seen even when the environment already has it, so an earlier duplicate
    // cannot set it either.
    if (!seen.insert(key).second || env.get(key)) continue;
    // The first failed set ends the load; variables set before it stay set.
    if (auto st = env.set(key, value); !st) return fail(st.error());
  }
  return std::move(parsed.problems);
}

}  // namespace otx
