/*
 * Builds the runner arguments for the summary plan, picks the result line from the output, and
 * decodes that line into one LogJson. Decoding parses the line, requires an array, and reads each
 * record through small readers that treat absent and null keys alike and throw DecodeError on a
 * wrong type. fromPlanOutput catches those errors and the JSON library's exceptions under the same
 * "error unmarshalling plan output JSON" prefix, then requires exactly one record.
 */
#include "runner/infra_summary.h"

#include <nlohmann/json.hpp>

#include <ranges>

#include "base/json_parse.h"
#include "runner/param_keys.h"

namespace otx::runner {
namespace {

using nlohmann::json;

// A decoding problem: the key and what was wrong with it.
struct DecodeError {
  std::string reason;
};

const json* member(const json& object, const char* key) {
  auto it = object.find(key);
  // A null counts as absent, so the caller's field keeps its default.
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

void readText(const json& object, const char* key, std::string& into) {
  const json* v = member(object, key);
  if (!v) return;
  if (!v->is_string()) throw DecodeError{std::string("\"") + key + "\" is not a string"};
  into = v->get<std::string>();
}

void readBool(const json& object, const char* key, bool& into) {
  const json* v = member(object, key);
  if (!v) return;
  if (!v->is_boolean()) throw DecodeError{std::string("\"") + key + "\" is not a boolean"};
  into = v->get<bool>();
}

void readTextList(const json& object, const char* key, std::vector<std::string>& into) {
  const json* v = member(object, key);
  if (!v) return;
  if (!v->is_array()) throw DecodeError{std::string("\"") + key + "\" is not a list"};
  // Items are appended to what `into` already holds, and a null item becomes an empty string, e.g.
  // ["a", null] gives "a" and "".
  for (const json& item : *v) {
    if (item.is_null()) {
      into.emplace_back();
    } else if (item.is_string()) {
      into.push_back(item.get<std::string>());
    } else {
      throw DecodeError{std::string("\"") + key + "\" holds a value that is not a string"};
    }
  }
}

void requireObject(const json& v, const char* what) {
  if (!v.is_object()) throw DecodeError{std::string(what) + " is not an object"};
}

// Keys not read below, such as extra keys in the plan output, are ignored.
InfraSummary decodeSummary(const json& v) {
  InfraSummary s;
  if (v.is_null()) return s;
  requireObject(v, "\"value\"");
  readText(v, kQxVersionKey, s.qxVersion);
  readText(v, kPrimaryHostKey, s.primaryHost);
  readText(v, kReplicaHostKey, s.primaryReplica);
  readTextList(v, kCompilersKey, s.compilers);
  readText(v, kPrimaryPostgresqlHostKey, s.databaseHost);
  readText(v, kReplicaPostgresqlHostKey, s.databaseReplica);
  readBool(v, kConvertRequiredKey, s.convertRequired);
  return s;
}

LogJson decodeRecord(const json& v) {
  LogJson r;
  if (v.is_null()) return r;
  requireObject(v, "record");
  readText(v, "target", r.target);
  readText(v, "action", r.action);
  readText(v, "object", r.object);
  readText(v, "status", r.status);
  if (const json* value = member(v, "value")) r.value = decodeSummary(*value);
  return r;
}

}  // namespace

std::vector<std::string> infraSummaryArgs(const std::string& target, const std::vector<std::string>& access) {
  // For target "t" and access {"--user", "admin"} this gives: plan run
  // installer::get_infra_summary -t t --format json --user admin.
  std::vector<std::string> args{"plan", "run", std::string(kInfraSummaryPlan), "-t", target, "--format", "json"};
  args.insert(args.end(), access.begin(), access.end());
  return args;
}

std::string selectResultLine(const std::vector<std::string>& lines) {
  // The scan runs from the last line back, so progress lines printed after the JSON result are
  // skipped, but any later line containing "object" still wins.
  for (const auto& line : std::views::reverse(lines)) {
    if (line.find("object") != std::string::npos) return line;
  }
  return {};
}

Result<LogJson> fromPlanOutput(const std::string& line) {
  std::vector<LogJson> records;
  try {
    auto parsed = parseJson(line);
    if (!parsed) return failWrap("error unmarshalling plan output JSON", parsed.error());
    const json& doc = *parsed;
    // A JSON null is an empty list of records.
    if (!doc.is_null()) {
      if (!doc.is_array()) throw DecodeError{"the result is not a list of records"};
      for (const json& item : doc) records.push_back(decodeRecord(item));
    }
  } catch (const json::exception& e) {
    return failWrap("error unmarshalling plan output JSON", Error(e.what()));
  } catch (const DecodeError& e) {
    return failWrap("error unmarshalling plan output JSON", Error(e.reason));
  }
  // The count is checked only after every record has decoded, so "[]" and "null" give
  // kExpectedSingleObject, while a malformed record gives the unmarshalling error.
  if (records.size() != 1) return fail(kExpectedSingleObject);
  return std::move(records.front());
}

}  // namespace otx::runner
