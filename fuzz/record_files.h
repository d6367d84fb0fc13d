#pragma once
// What the targets that read records from disk share: a private folder (mode
// 0700), as the program reads only files nobody else could have written (one
// per process, removed at exit), and the hooks the records are read with.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "wizard/session_record.h"

namespace otx::fuzz {

inline const std::filesystem::path& privateFolder() {
  namespace fs = std::filesystem;
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::random_device random;
    fs::path dir;
    do {
      dir = base / ("otx-fuzz-" + std::to_string(random()));
    } while (!fs::create_directory(dir));
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    return dir;
  }();
  static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(folder); }) == 0;
  (void)removedAtExit;
  return folder;
}

// Writes `text` to `name` in the private folder (mode 0600) and returns its path.
inline std::string writePrivateFile(const std::string& name, std::string_view text) {
  namespace fs = std::filesystem;
  const fs::path path = privateFolder() / name;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  return path.string();
}

// A fixed session key, so that passwords sealed in one step open in the next.
inline wizard::SessionHooks recordHooks() {
  return {.key = [] { return Result<std::string>(std::string(32, 'k')); }, .log = [](const std::string&) {}};
}

}  // namespace otx::fuzz
