// Cost of the widgets' work per key press and per frame.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <string>

#include "ui/help.h"
#include "ui/progress.h"
#include "ui/text_area.h"
#include "ui/text_input.h"
#include "ui/theme.h"

namespace {

using otx::tea::KeyMsg;
namespace ui = otx::ui;

// One typed character and the frame after it, in a field holding 200 characters.
void BM_TextInputKeyAndView(benchmark::State& state) {
  ui::TextInput in;
  in.setWidth(60);
  (void)in.focus();
  in.setValue(std::string(200, 'x'));
  const KeyMsg keys[] = {{"a"}, {"backspace"}};
  std::size_t i = 0;
  for (auto _ : state) {
    (void)in.update(keys[i++ % 2]);
    benchmark::DoNotOptimize(in.view());
  }
}
BENCHMARK(BM_TextInputKeyAndView);

// The same in a 60x5 text area holding 20 lines (400 characters, its limit).
void BM_TextAreaKeyAndView(benchmark::State& state) {
  ui::TextArea area;
  area.setWidth(60);
  area.setHeight(5);
  (void)area.focus();
  std::string text;
  for (int l = 0; l < 20; ++l) text += "host" + std::to_string(l) + ".example.com\n";
  area.setCharLimit(0);
  area.setValue(text);
  const KeyMsg keys[] = {{"a"}, {"backspace"}};
  std::size_t i = 0;
  for (auto _ : state) {
    (void)area.update(keys[i++ % 2]);
    benchmark::DoNotOptimize(area.view());
  }
}
BENCHMARK(BM_TextAreaKeyAndView);

// A paste of 1, 5 and 20 MB into a field with the default limit, then one
// frame and one more key. heap_growth is what the field still holds after it
// (the paste itself is freed by then); key_us is the cost of the next key.
void BM_TextInputLargePasteDefaultLimit(benchmark::State& state) {
  const std::string blob(static_cast<std::size_t>(state.range(0)) << 20, 'p');
  double growth = 0, keyMicros = 0;
  for (auto _ : state) {
    const auto before = ::mallinfo2().uordblks;
    ui::TextInput in;
    in.setWidth(80);
    (void)in.focus();
    (void)in.update(KeyMsg{blob, true});
    benchmark::DoNotOptimize(in.view());
    growth = static_cast<double>(::mallinfo2().uordblks) - static_cast<double>(before);
    const auto t0 = std::chrono::steady_clock::now();
    (void)in.update(KeyMsg{"backspace", false});
    benchmark::DoNotOptimize(in.view());
    keyMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["heap_growth"] = growth;
  state.counters["key_us"] = keyMicros;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blob.size()));
}
BENCHMARK(BM_TextInputLargePasteDefaultLimit)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The same paste into a host-name field limited to 253 characters: only what
// fits is split and kept.
void BM_TextInputPaste1MBLimited(benchmark::State& state) {
  const std::string blob(1 << 20, 'p');
  for (auto _ : state) {
    ui::TextInput in;
    in.setWidth(80);
    in.setCharLimit(253);
    (void)in.focus();
    (void)in.update(KeyMsg{blob, true});
    benchmark::DoNotOptimize(in.view());
  }
}
BENCHMARK(BM_TextInputPaste1MBLimited)->Unit(benchmark::kMicrosecond);

struct Keys {
  std::vector<ui::Binding> shortHelp() const { return {}; }
  std::vector<std::vector<ui::Binding>> fullHelp() const {
    const ui::Binding b({"ctrl+x"}, {"CTRL+X:", "do the thing"});
    return {{b, b}, {b, b}, {b, b}, {b, b}, {b}};
  }
};

// The full key help a wizard screen draws at the bottom of every frame.
void BM_HelpFullView(benchmark::State& state) {
  ui::Help help;
  help.setShowAll(true);
  help.setWidth(100);
  const Keys keys;
  for (auto _ : state) benchmark::DoNotOptimize(help.view(keys));
}
BENCHMARK(BM_HelpFullView);

// One animation frame of a 100-cell gradient bar: a spring step and the view.
void BM_ProgressGradientFrame(benchmark::State& state) {
  ui::Progress bar;
  bar.setWidth(100);
  bar.setGradient(ui::theme().colors.accent, ui::theme().colors.accentEnd);
  double f = 0;
  for (auto _ : state) {
    f = f > 1 ? 0 : f + 0.01;
    benchmark::DoNotOptimize(bar.viewAs(f));
  }
}
BENCHMARK(BM_ProgressGradientFrame);

}  // namespace
