// The summary plan's result: the result line picked among the runner's output
// lines, then decoded into its one record.
//
// Properties: the result line is the last line holding "object"; decoding
// never throws and never crashes; a record is decoded only from a list of
// exactly one object, and its texts are those of the document.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "base/json_parse.h"
#include "fuzz_check.h"
#include "runner/infra_summary.h"

using otx::fuzz::check;

namespace {

std::string textOf(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void checkDecoded(const std::string& line) {
  auto record = otx::runner::fromPlanOutput(line);
  if (!record) return;
  auto doc = otx::parseJson(line);
  check(doc.has_value() && doc->is_array() && doc->size() == 1 && (*doc)[0].is_object(),
        "a record comes only from a list of one object");
  const auto& object = (*doc)[0];
  check(record->target == textOf(object, "target") && record->status == textOf(object, "status") &&
            record->object == textOf(object, "object") && record->action == textOf(object, "action"),
        "the record's texts are the document's");
  auto value = object.find("value");
  if (value != object.end() && value->is_object()) {
    check(record->value.qxVersion == textOf(*value, "qx_version") &&
              record->value.primaryHost == textOf(*value, "primary_host"),
          "the summary's texts are the document's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(otx::fuzz::asText(data, size));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const auto nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }

  const std::string result = otx::runner::selectResultLine(lines);
  std::size_t last = lines.size();
  while (last > 0 && lines[last - 1].find("object") == std::string::npos) --last;
  check(result == (last == 0 ? std::string() : lines[last - 1]), "the result line is the last holding \"object\"");

  checkDecoded(result);
  if (lines.size() > 1) checkDecoded(text);  // the whole text as one line
  return 0;
}
