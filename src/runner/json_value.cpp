/*
 * Parses the document, requires a JSON object, and returns the key's value: a string as it is, any
 * other value as compact JSON text.
 */
#include "runner/json_value.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include "base/json_parse.h"

namespace otx::runner {

const Error kJsonValueNotFound("JSON value not found");
const Error kInvalidJson("invalid JSON");

Result<std::string> getJsonValue(std::string_view document, std::string_view key) {
  auto parsed = parseJson(document);
  if (!parsed) {
    spdlog::error("{}", parsed.error().message());
    return fail(kInvalidJson);
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    spdlog::error("cannot decode JSON {} into an object", doc.type_name());
    return fail(kInvalidJson);
  }
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return fail(kJsonValueNotFound);
  if (it->is_string()) return it->get<std::string>();
  // Indent -1 gives one-line output, and the replace handler substitutes invalid UTF-8 instead of
  // throwing.
  return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace otx::runner
