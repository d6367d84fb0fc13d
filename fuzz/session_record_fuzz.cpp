// Session and outcome records read back for resuming.
//
// Each input is written as an outcome record in a private folder and read
// the way the wizard reads it. Properties: reading never throws and never
// crashes; a "config" read back holds texts only and names its log file only
// by a bare file name; host lists read back hold texts only; and a record
// written from what was read reads back the same.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fuzz_check.h"
#include "platform/filesystem.h"
#include "wizard/session_record.h"

using otx::fuzz::check;
namespace wizard = otx::wizard;

namespace {

namespace fs = std::filesystem;

// A private folder of this process, removed at exit.
const std::string& recordPath() {
  static const std::string path = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir;
    std::random_device random;
    do {
      dir = base / ("otx-fuzz-records-" + std::to_string(random()));
    } while (!fs::create_directory(dir));
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    static const std::string kept = dir.string();
    std::atexit([] { fs::remove_all(kept); });
    const std::string file = (dir / "fail_record.json").string();
    check(otx::platform::createNewFile(file, 0600).has_value(), "the record file is created");
    return file;
  }();
  return path;
}

std::optional<wizard::Values> readBack(std::string_view text, const wizard::SessionHooks& hooks) {
  {
    std::ofstream out(recordPath(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return wizard::loadSession(recordPath(), hooks);
}

bool isBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fixed key, so that sealed passwords in the corpus can be opened.
  const wizard::SessionHooks hooks{
      .key = [] { return otx::Result<std::string>(std::string(32, 'k')); },
      .log = [](const std::string&) {},
  };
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
