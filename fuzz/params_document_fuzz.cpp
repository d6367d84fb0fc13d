// The parameters document a wizard run builds from its values, here the
// values of a record read back for resuming (the input).
//
// Properties: only the parameter keys pass the filter, with a non-empty text,
// a boolean or a non-empty list of texts; the run form is a JSON object of
// exactly those members (the install run's without the sizing keys); the
// saved form holds the same members, and reading it back to resume a session
// never brings the console password into the values.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/json_parse.h"
#include "fuzz_check.h"
#include "record_files.h"
#include "wizard/params_document.h"

using otx::fuzz::check;
namespace wizard = otx::wizard;

namespace {

bool isParamKey(const std::string& key) {
  return std::find(wizard::kParamKeys.begin(), wizard::kParamKeys.end(), key) != wizard::kParamKeys.end();
}

bool isWanted(const std::any& value) {
  if (auto* text = std::any_cast<std::string>(&value)) return !text->empty();
  if (auto* list = std::any_cast<wizard::Strings>(&value)) return !list->empty();
  return std::any_cast<bool>(&value) != nullptr;
}

void checkRunForm(const wizard::Values& filtered) {
  const auto run = otx::parseJson(wizard::paramsRunForm(filtered));
  check(run.has_value() && run->is_object() && run->size() == filtered.size(),
        "the run form is an object of the filtered members");
  for (const auto& [key, value] : filtered) check(run->contains(key), "every filtered member is in the run form");
  if (wizard::encodeParams(filtered)) {
    for (const auto& [key, value] : filtered) {
      if (auto* s = std::any_cast<std::string>(&value)) check((*run)[key] == *s, "a text is carried as it is");
    }
  }
  const auto install = otx::parseJson(wizard::createParamsJson(filtered));
  check(install.has_value() && !install->contains("managed_node_count") &&
            !install->contains("disaster_recovery_enabled"),
        "the install run's form leaves out the sizing keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto hooks = otx::fuzz::recordHooks();
  auto values = wizard::loadSession(otx::fuzz::writePrivateFile("fail_resumed.json", otx::fuzz::asText(data, size)),
                                    hooks);
  if (!values) return 0;

  const wizard::Values filtered = wizard::filterParams(*values);
  for (const auto& [key, value] : filtered) {
    check(isParamKey(key) && isWanted(value), "only parameter keys with wanted values pass the filter");
  }
  checkRunForm(filtered);

  const std::string path = (otx::fuzz::privateFolder() / "fail_saved.json").string();
  std::filesystem::remove(path);
  if (!wizard::saveParamsFile(filtered, path)) return 0;
  std::ifstream in(path, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto savedDoc = otx::parseJson(saved);
  check(savedDoc.has_value() && savedDoc->is_object() && savedDoc->size() == filtered.size(),
        "the saved form is an object of the filtered members");

  auto record = wizard::loadSession(path, hooks);
  check(record.has_value(), "the saved form reads back as a record");
  check(!record->contains(wizard::kConsolePasswordKey), "a resumed record never carries the console password");
  for (const auto& [key, value] : filtered) {
    if (key == wizard::kConsolePasswordKey) continue;
    check(record->contains(key), "every other saved member comes back");
  }
  return 0;
}
