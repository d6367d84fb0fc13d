// Time of checking an unpacked project folder against its manifest: every
// listed file streamed through SHA-256. bench/project_check.sh compares it
// with sha256sum over the same files.
//
// OTX_BENCH_PROJECT and OTX_BENCH_MANIFEST name a folder and its manifest;
// without them the carried project is unpacked into a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/filesystem.h"
#include "runner/embedded_assets.h"
#include "runner/project_archive.h"
#include "runner/project_manifest.h"

namespace {

namespace fs = std::filesystem;

struct Subject {
  std::string folder;
  std::string manifest;
  fs::path scratch;

  Subject() {
    const char* folderEnv = std::getenv("OTX_BENCH_PROJECT");
    const char* manifestEnv = std::getenv("OTX_BENCH_MANIFEST");
    if (folderEnv != nullptr && manifestEnv != nullptr) {
      folder = folderEnv;
      std::ifstream in(manifestEnv, std::ios::binary);
      manifest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      return;
    }
    std::random_device rd;
    scratch = fs::temp_directory_path() / ("otx-project-bench-" + std::to_string(rd()));
    fs::create_directories(scratch);
    folder = (scratch / ".SProject").string();
    if (!otx::runner::unzip(otx::runner::projectArchive(), folder)) std::abort();
    manifest = std::string(otx::runner::manifestJson());
  }
  ~Subject() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
  }
};

Subject& subject() {
  static Subject s;
  return s;
}

void BM_ValidateAgainstManifest(benchmark::State& state) {
  auto& s = subject();
  auto fs = otx::platform::makeOsFileSystem();
  for (auto _ : state) {
    auto valid = otx::runner::validateAgainstManifest(*fs, s.folder, s.manifest);
    if (!valid || !*valid) {
      state.SkipWithError("the folder does not match its manifest");
      break;
    }
    benchmark::DoNotOptimize(valid);
  }
}
BENCHMARK(BM_ValidateAgainstManifest)->Unit(benchmark::kMillisecond);

}  // namespace
