// Session and outcome records read back for resuming.
//
// Each input is written as an outcome record in a private folder and read
// the way the wizard reads it. Properties: reading never throws and never
// crashes; a "config" read back holds texts only and names its log file only
// by a bare file name; host lists read back hold texts only; and a record
// written from what was read reads back the same.

#include <optional>
#include <string>

#include "fuzz_check.h"
#include "record_files.h"
#include "wizard/session_record.h"

using otx::fuzz::check;
namespace wizard = otx::wizard;

namespace {

std::optional<wizard::Values> readBack(std::string_view text, const wizard::SessionHooks& hooks) {
  return wizard::loadSession(otx::fuzz::writePrivateFile("fail_record.json", text), hooks);
}

bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const wizard::SessionHooks hooks = otx::fuzz::recordHooks();
  auto values = readBack(otx::fuzz::asText(data, size), hooks);
  if (!values) return 0;

  if (auto it = values->find(wizard::kConfigKey); it != values->end()) {
    const auto* config = std::any_cast<wizard::StringMap>(&it->second);
    check(config != nullptr, "a config read back holds texts only");
    if (auto log = config->find(wizard::kConfigLogFile); log != config->end()) {
      check(isBareFileName(log->second), "a config names its log file by a bare file name");
    }
  }
  for (const char* key : {"dns_alt_names", "compiler_hosts"}) {
    if (auto it = values->find(key); it != values->end()) {
      check(std::any_cast<wizard::AnyList>(&it->second) == nullptr, "a host list read back holds texts only");
    }
  }

  const std::string written = wizard::encodeRecord(*values);
  auto again = readBack(written, hooks);
  check(again.has_value(), "a record written from what was read reads back");
  check(wizard::encodeRecord(*again) == written, "a record written from what was read reads back the same");
  return 0;
}
