#include "base/json_parse.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/json_text.h"

namespace otx {

Status checkJsonDepth(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth) return fail(fmt::format("JSON nested deeper than {} levels", maxDepth));
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return {};
}

Result<nlohmann::json> parseJson(std::string_view text, std::size_t maxDepth) {
  // The parser takes a NUL byte for the end of the text, so "{...}" followed by
  // a NUL and anything at all would parse, and the rest would pass unread into
  // what is logged and handed on. No JSON text holds a raw NUL.
  if (text.find('\0') != std::string_view::npos) return fail("JSON text holds a NUL byte");
  if (auto depth = checkJsonDepth(text, maxDepth); !depth) return fail(depth.error());
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return fail(jsonErrorReason(e));
  }
}

}  // namespace otx
