#include "base/json_text.h"

#include <nlohmann/json.hpp>

#include "base/json_parse.h"

namespace otx {
namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index just past the string token opening at `open` (a '"'), or npos when
// the text ends inside it.
std::size_t stringEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

std::size_t skipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() && isJsonSpace(text[i])) ++i;
  return i;
}

// The string token's value with escapes resolved, so that a key written
// with escapes is still recognised; the raw bytes when it does not decode.
std::string decodedString(std::string_view token) {
  if (token.find('\\') == std::string_view::npos)
    return std::string(token.substr(1, token.size() - 2));
  const auto parsed = nlohmann::json::parse(token, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_string()) return parsed.get<std::string>();
  return std::string(token.substr(1, token.size() - 2));
}

// Index just past a scalar value (number, true, false, null, or anything
// unrecognised) starting at `i`.
std::size_t scalarEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && !isJsonSpace(text[i]) && text[i] != ',' && text[i] != '}' &&
         text[i] != ']') {
    ++i;
  }
  return i;
}

// Index just past the array or object opening at `open`, strings skipped;
// the end of the text when it is never closed.
std::size_t containerEnd(std::string_view text, std::size_t open) {
  std::size_t depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = stringEnd(text, i);
      if (end == std::string_view::npos) return text.size();
      i = end - 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return text.size();
}

}  // namespace

std::string jsonErrorReason(const std::exception& e) {
  std::string_view what = e.what();
  if (what.starts_with('[')) {
    if (const std::size_t close = what.find("] "); close != std::string_view::npos) {
      what.remove_prefix(close + 2);
    }
  }
  return std::string(what.substr(0, what.find("; last read")));
}

Result<std::string> compactJsonObject(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed) return fail(parsed.error());
  if (!parsed->is_object()) return fail("not a JSON object");
  // The text is valid JSON, so every '"' outside a string opens one.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = stringEnd(text, i);
      out.append(text.substr(i, end - i));
      i = end;
    } else {
      if (!isJsonSpace(c)) out += c;
      ++i;
    }
  }
  return out;
}

std::string maskJsonField(std::string_view text, std::string_view key, std::string_view mask) {
  const std::string quotedMask =
      nlohmann::json(std::string(mask))
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      out += text[i++];
      continue;
    }
    const std::size_t end = stringEnd(text, i);
    if (end == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, end - i));
    const std::size_t colon = skipSpace(text, end);
    const bool isKey = colon < text.size() && text[colon] == ':';
    if (!isKey || decodedString(text.substr(i, end - i)) != key) {
      i = end;
      continue;
    }
    // Copy the separator as written, then replace the value.
    const std::size_t value = skipSpace(text, colon + 1);
    out.append(text.substr(end, value - end));
    if (value >= text.size()) {
      i = value;
      continue;
    }
    std::size_t valueEnd;
    if (text[value] == '{' || text[value] == '[') {
      // A list or an object is masked whole: a secret may sit anywhere in it.
      valueEnd = containerEnd(text, value);
    } else if (text[value] == '"') {
      valueEnd = stringEnd(text, value);
      // A value cut off mid-string is masked to the end of the text.
      if (valueEnd == std::string_view::npos) valueEnd = text.size();
    } else {
      valueEnd = scalarEnd(text, value);
    }
    out.append(quotedMask);
    i = valueEnd;
  }
  return out;
}

}  // namespace otx
