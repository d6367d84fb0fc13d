// tea_probe: a small program on the UI runtime for the runtime's own
// pseudo-terminal tests and benchmarks. It shows its size, the last key, a key
// count and (with --spinner) a tick count; "q" or ctrl+c quits.
//
//   tea_probe [--inline] [--spinner] [--flood] [--block] [--colors]
//     --inline   draw below the cursor instead of on the alternate screen
//     --spinner  tick seven times a second
//     --flood    redraw a screenful of new text 60 times a second
//     --block    start a command that never returns
//     --colors   show what the terminal said about its colours

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <future>
#include <string>
#include <string_view>

#include "base/log.h"
#include "tea/program.h"
#include "tea/terminal_colors.h"

namespace {

using namespace otx::tea;

struct SpinMsg {};

struct Probe {
  bool spinner = false;
  bool flood = false;
  bool block = false;
  bool colors = false;
  int width = 0, height = 0;
  std::string last = "none";
  long keys = 0;
  long ticks = 0;

  Cmd spin() const {
    return tick(std::chrono::milliseconds(flood ? 1000 / 60 : 1000 / 7), [](auto) { return Msg(SpinMsg{}); });
  }
  Cmd init() {
    std::vector<Cmd> cmds;
    if (spinner || flood) cmds.push_back(spin());
    if (block) {
      cmds.push_back([]() -> Msg {
        std::promise<void> never;
        never.get_future().wait();
        return {};
      });
    }
    return batch(std::move(cmds));
  }
  Next update(const Msg& msg) {
    if (auto* k = std::any_cast<KeyMsg>(&msg)) {
      ++keys;
      last = k->paste ? fmt::format("paste of {} bytes", k->key.size()) : k->key;
      if (!k->paste && (k->key == "q" || k->key == "ctrl+c")) return stay(quit());
      if (!k->paste && k->key == "!") otx::log::fatal("probe: fatal on request");
    } else if (auto* w = std::any_cast<WindowSizeMsg>(&msg)) {
      width = w->width;
      height = w->height;
    } else if (std::any_cast<SpinMsg>(&msg)) {
      ++ticks;
      return stay(spin());
    }
    return stay();
  }
  std::string view() const {
    std::string v = fmt::format("probe {}x{}\nlast key: {}\nkeys: {}", width, height, last, keys);
    if (spinner) v += fmt::format("\nticks: {}", ticks);
    for (int row = 0; flood && row + 4 < height; ++row) {
      v += '\n' + std::string(static_cast<std::size_t>(std::max(0, width - 1)), static_cast<char>('a' + (ticks + row) % 26));
    }
    if (colors) {
      v += fmt::format("\nbackground {}\ncolor {}", hasDarkBackground() ? "dark" : "light",
                       colorEnabled() ? "on" : "off");
    }
    return v;
  }
};

}  // namespace

int main(int argc, char** argv) {
  otx::log::usePlain(spdlog::level::info);
  Probe probe;
  ProgramOptions opts;
  opts.altScreen = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--inline") opts.altScreen = false;
    if (a == "--spinner") probe.spinner = true;
    if (a == "--flood") probe.flood = true;
    if (a == "--block") probe.block = true;
    if (a == "--colors") probe.colors = true;
  }
  Program program(Model(probe), std::move(opts));
  auto result = program.run();
  if (!result) {
    std::fprintf(stderr, "tea_probe: %s\n", result.error().message().c_str());
    return 1;
  }
  std::printf("probe ended after %ld keys\n", result->as<Probe>()->keys);
  return 0;
}
