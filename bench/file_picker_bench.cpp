// The file picker over a listing of 10,000 entries: drawing its window, and
// moving through it a row and a page at a time. Neither may depend on the
// size of the folder.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/file_picker.h"

namespace {

using otx::ui::FilePicker;
using otx::ui::FilePickerListingMsg;

std::vector<otx::platform::FolderEntry> entries(int n) {
  std::vector<otx::platform::FolderEntry> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& e = out[static_cast<std::size_t>(i)];
    e.name = "file-" + std::to_string(i) + ".pem";
    e.kind = otx::platform::EntryKind::kFile;
    e.mode = 0600;
    e.size = 1000u * static_cast<unsigned>(i);
  }
  return out;
}

FilePicker loaded(int n) {
  FilePicker p({.currentDirectory = "/keys", .height = 25, .autoHeight = false, .width = 70});
  p.update(FilePickerListingMsg{p.id(), "/keys", entries(n)});
  return p;
}

void BM_PickerView(benchmark::State& state) {
  const FilePicker p = loaded(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.view());
}
BENCHMARK(BM_PickerView)->Arg(100)->Arg(10000);

void BM_PickerScroll(benchmark::State& state) {
  FilePicker p = loaded(static_cast<int>(state.range(0)));
  const otx::tea::KeyMsg down{"down"}, top{"g"};
  int moved = 0;
  for (auto _ : state) {
    p.update(++moved % 5000 == 0 ? top : down);
    benchmark::DoNotOptimize(p.view());
  }
}
BENCHMARK(BM_PickerScroll)->Arg(100)->Arg(10000);

void BM_PickerPageDown(benchmark::State& state) {
  FilePicker p = loaded(10000);
  const otx::tea::KeyMsg page{"pgdown"}, top{"g"};
  int moved = 0;
  for (auto _ : state) {
    p.update(++moved % 300 == 0 ? top : page);
    benchmark::DoNotOptimize(p.view());
  }
}
BENCHMARK(BM_PickerPageDown);

}  // namespace
