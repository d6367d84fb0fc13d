/*
 * Builds the parameters document from wizard values. filterParams keeps the wanted entries under
 * the listed keys, and toJson turns texts, booleans and text lists into a JSON object whose dump
 * is the run form. encodeParams reports an encoder failure as an error, paramsRunForm falls back
 * to replacing bad bytes, and createParamsJson first drops the two sizing keys. File and record
 * names come from the job word, a start stamp and an outcome prefix under "data/".
 */
#include "wizard/params_document.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/json_text.h"
#include "base/time_stamp.h"

namespace otx::wizard {
namespace {

using nlohmann::json;

constexpr const char* kDataFolder = "data/";

// A false boolean counts as wanted, unlike an empty text or list, so an explicit "no" answer still
// reaches the document.
bool isWanted(const std::any& value) {
  if (auto* text = std::any_cast<std::string>(&value)) return !text->empty();
  if (std::any_cast<bool>(&value)) return true;
  if (auto* list = std::any_cast<Strings>(&value)) return !list->empty();
  return false;
}

// A filtered map holds only texts, booleans and lists of texts.
json toJson(const Values& filtered) {
  json doc = json::object();
  for (const auto& [key, value] : filtered) {
    // Entries of any other kind are skipped silently, which filterParams already guarantees by
    // passing only what isWanted accepts.
    if (auto* text = std::any_cast<std::string>(&value)) {
      doc[key] = *text;
    } else if (auto* flag = std::any_cast<bool>(&value)) {
      doc[key] = *flag;
    } else if (auto* list = std::any_cast<Strings>(&value)) {
      doc[key] = *list;
    }
  }
  return doc;
}

const char* jobWord(ParamsJob job) {
  switch (job) {
    case ParamsJob::kInstall: return "install_";
    case ParamsJob::kConvert: return "convert_";
    case ParamsJob::kUpgrade: return "upgrade_";
  }
  // Reached only for a value outside the three enumerators, which then gets an install file name.
  return "install_";
}

}  // namespace

Values filterParams(const Values& values, std::span<const std::string_view> keys) {
  Values out;
  for (auto key : keys) {
    // Only keys in `keys` are looked up, so extra entries in `values` (SSH details, step counters)
    // never reach the output.
    auto it = values.find(std::string(key));
    if (it != values.end() && isWanted(it->second)) out.emplace(it->first, it->second);
  }
  return out;
}

Result<std::string> encodeParams(const Values& filtered) {
  try {
    // A json object keeps its keys in a sorted map, which gives the byte order; dump() throws a
    // json exception on a text that is not valid UTF-8.
    return toJson(filtered).dump();
  } catch (const json::exception& e) {
    return fail("encoding the parameters: " + jsonErrorReason(e));
  }
}

std::string paramsRunForm(const Values& filtered) {
  auto text = encodeParams(filtered);
  if (text) return std::move(*text);
  spdlog::error("{}", text.error().message());
  // Indent -1 means compact, no ASCII escaping, and invalid bytes become U+FFFD: "bad\xff" is
  // written as "bad" followed by EF BF BD.
  return toJson(filtered).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string createParamsJson(Values filtered) {
  // `filtered` is taken by value, so the erasures leave the caller's map intact.
  filtered.erase(kManagedNodeCountKey);
  filtered.erase(kDisasterRecoveryEnabledKey);
  return paramsRunForm(filtered);
}

Status saveParamsFile(const Values& filtered, const std::string& path) {
  return saveParams(filtered, path, platform::WriteRule::kWriteOnce);
}

std::string paramsFileName(ParamsJob job, std::chrono::system_clock::time_point start) {
  return jobWord(job) + fileStamp(start) + ".json";
}

std::string outcomeRecordPath(bool succeeded, const std::string& fileName) {
  return std::string(kDataFolder) + (succeeded ? "success_" : "fail_") + fileName;
}

}  // namespace otx::wizard
