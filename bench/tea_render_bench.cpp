// Renderer and input decoder costs: a 200x60 frame with one changed line, a
// full redraw of it, and decoding a mix of keys and text.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "tea/key_decoder.h"
#include "tea/terminal_renderer.h"

namespace {

using namespace otx::tea;

// 60 styled lines of 200 cells, with box drawing and a little non-ASCII text.
std::string frame(int changed) {
  std::string v;
  for (int row = 0; row < 60; ++row) {
    std::string line = fmt::format("\x1b[38;2;120;80;200m│\x1b[0m row {:02} \x1b[1mstatus\x1b[0m ", row);
    if (row == 30) line += fmt::format("counter {:08}", changed);
    while (line.size() < 240) line += "téxt ─ ";
    line += "│";
    v += line;
    if (row < 59) v += '\n';
  }
  return v;
}

void BM_RenderOneLineChanged(benchmark::State& state) {
  std::size_t bytes = 0;
  TerminalRenderer r([&](std::string_view b) { bytes += b.size(); }, true);
  r.resize(200, 60);
  std::vector<std::string> frames = {frame(0), frame(1)};
  r.render(frames[0]);
  std::size_t i = 1;
  for (auto _ : state) {
    r.render(frames[i & 1]);
    ++i;
  }
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(i);
}
BENCHMARK(BM_RenderOneLineChanged);

void BM_RenderFullRedraw(benchmark::State& state) {
  std::size_t bytes = 0;
  TerminalRenderer r([&](std::string_view b) { bytes += b.size(); }, true);
  r.resize(200, 60);
  const std::string f = frame(0);
  for (auto _ : state) {
    r.repaint();
    r.render(f);
  }
}
BENCHMARK(BM_RenderFullRedraw);

void BM_DecodeMixedInput(benchmark::State& state) {
  std::string chunk;
  for (int i = 0; chunk.size() < 64 * 1024; ++i) {
    chunk += "typed text with ünïcödé ";
    chunk += "\x1b[A\x1b[B\r\t\x7f\x1b[1;5C\x1b[3~\x02";
    chunk += "\x1b" "x";
  }
  std::vector<KeyMsg> out;
  KeyDecoder d;
  for (auto _ : state) {
    out.clear();
    d.feed(chunk, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}
BENCHMARK(BM_DecodeMixedInput);

}  // namespace
