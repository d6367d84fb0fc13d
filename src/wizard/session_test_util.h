#pragma once
// A fresh temporary folder that is the working directory for one test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace otx::wizard::testing {

class TempWorkDir {
 public:
  TempWorkDir() {
    // A new folder of a random name: create_directory fails on one that exists.
    std::random_device random;
    std::filesystem::path dir;
    do {
      dir = std::filesystem::temp_directory_path() / ("otx-wizard-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir));
    path_ = dir.string();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempWorkDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void writeText(const std::string& path, const std::string& text, unsigned mode = 0600) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline unsigned modeOf(const std::string& path) {
  return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 0777;
}

}  // namespace otx::wizard::testing
