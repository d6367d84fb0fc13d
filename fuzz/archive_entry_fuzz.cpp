// The check of the project archive's entry names before unpacking.
//
// The first two bytes are the Unix type and mode bits the entry carries, the
// third picks the destination folder, the rest (up to a NUL, as in an
// archive) is the entry name. Properties: an accepted entry is never a
// symbolic link nor an absolute name, its target is the destination and the
// name joined, and the standard library's lexical resolution of that join
// lands strictly below the destination. (A name that steps out and back in,
// "a/../../.SProject/x", lands inside and may be accepted.)

#include <array>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "platform/filesystem.h"
#include "runner/project_archive.h"

using otx::fuzz::check;

namespace {

namespace fs = std::filesystem;

// Whether `name` joined to `destination` and resolved lexically by the
// standard library lands strictly below `destination`.
bool landsBelow(const std::string& destination, std::string_view name) {
  const fs::path base = fs::path(destination).lexically_normal();
  const fs::path rel = (base / fs::path(name)).lexically_normal().lexically_relative(base);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint32_t mode = (std::uint32_t{data[0]} << 8) | data[1];
  const std::array<std::string, 4> destinations{"/tmp/otx/.SProject", ".SProject", "a/../b", "project"};
  const std::string& destination = destinations[data[2] & 3];
  std::string_view name = otx::fuzz::asText(data + 3, size - 3);
  name = name.substr(0, name.find('\0'));

  auto target = otx::runner::entryTarget(destination, name, mode);
  if (!target) {
    check(target.error().message().starts_with("illegal file path: "), "a refused entry names its target");
    return 0;
  }
  check((mode & 0170000) != 0120000, "a symbolic link is never accepted");
  check(*target == otx::platform::joinPath(destination, name), "the target is the destination and the name joined");
  check(!name.starts_with('/'), "an absolute name is never accepted");
  check(landsBelow(destination, name), "an accepted entry lands strictly below the destination");
  return 0;
}
