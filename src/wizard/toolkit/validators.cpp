/*
 * Checks what the operator types: login names, with a message for each way they can be wrong, and
 * signed decimal integers. It also finds the numbers of the lines of a multi-line text that fail
 * or pass a given per-line test.
 */
#include "wizard/toolkit/validators.h"

#include <algorithm>
#include <charconv>

namespace otx::wizard {
namespace {

// Upper-case letters are not accepted anywhere in a name.
bool isLowerWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// Calls `visit(number, line)` for each non-empty line, numbered from 1.
template <class F>
void forEachLine(std::string_view text, F visit) {
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // find() gives npos when no newline is left, and min() turns that into the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ++number;
    if (end > start) visit(number, text.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<std::string> linesWhere(const LineTest& test, std::string_view text, bool wanted) {
  std::vector<std::string> out;
  forEachLine(text, [&](int number, std::string_view line) {
    if (test(line) == wanted) out.push_back(std::to_string(number));
  });
  return out;
}

}  // namespace

bool isValidUsername(std::string_view name) { return !usernameProblem(name); }

std::optional<std::string> usernameProblem(std::string_view name) {
  if (name.empty()) return "You must provide an SSH username";
  if (!((name[0] >= 'a' && name[0] <= 'z') || name[0] == '_')) {
    return "An SSH username starts with a lower-case letter or an underscore";
  }
  std::string_view rest = name.substr(1);
  // Only a single final "$" after the first character is set aside. "a$b" keeps its "$" in the
  // middle and fails, and "$" alone already fails on its first character.
  if (!rest.empty() && rest.back() == '$') rest.remove_suffix(1);
  for (char c : rest) {
    if (!isLowerWordChar(c)) {
      return "An SSH username holds only a-z, 0-9, _ and - (and may end in $)";
    }
  }
  // The length counts a final "$": "a", then 31 letters, then "$" makes 33 and fails. Characters
  // are checked first, so a long name with a bad character reports the character.
  if (name.size() > 32) return "An SSH username is at most 32 characters long";
  return std::nullopt;
}

Status digitValidator(std::string_view text) {
  constexpr const char* kContext = "failed to convert string to integer";
  std::string_view digits = text;
  // from_chars takes a leading "-" but not "+", so a plus is stripped here. "+-1" is then refused
  // by the check for a "-" after the plus.
  const bool plus = !digits.empty() && digits[0] == '+';  // from_chars takes only "-"
  if (plus) digits.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Overflow gets its own message, checked before any syntax error.
  if (ec == std::errc::result_out_of_range) return failWrap(kContext, Error("value out of range"));
  // end short of the text refuses trailing text such as "12a" or "1.5". An empty text, or one that
  // starts with a blank, makes from_chars fail.
  if (ec != std::errc() || end != digits.data() + digits.size() || (plus && digits[0] == '-')) {
    return failWrap(kContext, Error("invalid syntax"));
  }
  return {};
}

std::vector<std::string> validateTextarea(const LineTest& test, std::string_view text) {
  return linesWhere(test, text, false);
}

std::vector<std::string> getValidCompilers(const LineTest& test, std::string_view text) {
  return linesWhere(test, text, true);
}

}  // namespace otx::wizard
