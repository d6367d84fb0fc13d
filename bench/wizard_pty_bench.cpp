// The wizard in a 100x30 pseudo-terminal, from a fresh working directory with
// the task-runner stand-in first on PATH:
//  - first frame: from start to the choice screen being readable, measured in
//    the same run, turn about, against a minimal C program that enters raw
//    mode and the alternate screen and prints one frame (the floor any
//    full-screen program pays); the goal is at most four times the floor;
//  - key to frame on the choice screen;
//  - peak resident memory on the first screen, and wakes a second while
//    nothing animates.
// Paths: OTX_BINARY_DIR (the build folder), else next to this binary's folder;
// OTX_SOURCE_DIR for tools/sarvik-sim.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using otx::testing::PtyDriver;
using Clock = std::chrono::steady_clock;

std::string buildDir() {
  if (const char* d = std::getenv("OTX_BINARY_DIR")) return d;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}
std::string sourceDir() {
  if (const char* d = std::getenv("OTX_SOURCE_DIR")) return d;
  return fs::path(buildDir()).parent_path().parent_path().string();
}

const char* kFloorSource = R"(#include <stdio.h>
#include <termios.h>
#include <unistd.h>
int main(void) {
  struct termios saved, raw;
  tcgetattr(0, &saved);
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  fputs("\x1b[?1049h\x1b[H\x1b[2JWelcome to the floor\r\n", stdout);
  fflush(stdout);
  char c;
  read(0, &c, 1);
  fputs("\x1b[?1049l", stdout);
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
)";

struct Work {
  fs::path dir = fs::temp_directory_path() / ("otx-bench-" + std::to_string(::getpid()));
  std::string floorBin;
  Work() {
    fs::create_directories(dir / "run");
    std::ofstream(dir / "floor.c") << kFloorSource;
    floorBin = (dir / "floor").string();
    const std::string cc = "cc -O2 -o " + floorBin + " " + (dir / "floor.c").string();
    if (std::system(cc.c_str()) != 0) floorBin.clear();
  }
  ~Work() { fs::remove_all(dir); }
};

PtyDriver::Options wizardRun(const Work& w) {
  PtyDriver::Options o;
  o.argv = {buildDir() + "/src/otx", "wizard"};
  o.workdir = (w.dir / "run").string();
  o.env = {{"PATH", sourceDir() + "/tools/sarvik-sim:" + std::getenv("PATH")},
           {"XDG_CONFIG_HOME", (w.dir / "cfg").string()}};
  return o;
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Wizard and floor started turn about, so both see the same machine load.
void BM_WizardFirstFrame(benchmark::State& state) {
  Work w;
  if (w.floorBin.empty()) {
    state.SkipWithError("no C compiler for the floor program");
    return;
  }
  std::vector<double> wizard, floor;
  for (auto _ : state) {
    {
      PtyDriver::Options o;
      o.argv = {w.floorBin};
      const auto t0 = Clock::now();
      PtyDriver d(o);
      if (!d.waitFor("Welcome to the floor", 5s)) state.SkipWithError("floor did not draw");
      floor.push_back(msSince(t0));
      d.press("enter");
      d.waitExit();
    }
    const auto t0 = Clock::now();
    PtyDriver d(wizardRun(w));
    if (!d.waitFor("What would you like to do?", 10s)) {
      state.SkipWithError("the wizard did not draw its first screen");
      return;
    }
    wizard.push_back(msSince(t0));
    state.SetIterationTime(wizard.back() / 1000);
    d.signal(15);
    d.waitExit();
  }
  state.counters["wizard_ms"] = median(wizard);
  state.counters["floor_ms"] = median(floor);
  state.counters["ratio"] = median(wizard) / median(floor);
}
BENCHMARK(BM_WizardFirstFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

long procField(int pid, const std::string& file, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(key)) return std::stol(line.substr(key.size()));
  }
  return 0;
}

long wakes(int pid) {
  long total = 0;
  std::error_code ec;
  for (auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    total += procField(pid, "task/" + t.path().filename().string() + "/status",
                       "voluntary_ctxt_switches:");
  }
  return total;
}

void BM_WizardKeyToFrame(benchmark::State& state) {
  Work w;
  PtyDriver d(wizardRun(w));
  if (!d.waitFor("What would you like to do?", 10s)) {
    state.SkipWithError("the wizard did not draw its first screen");
    return;
  }
  d.pump(300ms);
  state.counters["peak_rss_KiB"] = static_cast<double>(procField(d.pid(), "status", "VmHWM:"));
  const long before = wakes(d.pid());
  const auto idle0 = Clock::now();
  d.pump(5s);
  state.counters["idle_wakes_per_s"] = (wakes(d.pid()) - before) / (msSince(idle0) / 1000);

  std::vector<double> samples;
  bool onUpgrade = false;
  for (auto _ : state) {
    d.pump(10ms);
    const auto t0 = Clock::now();
    d.press(onUpgrade ? "up" : "down");
    onUpgrade = !onUpgrade;
    d.waitFor(onUpgrade ? "[*] Upgrade" : "[*] Install", 2s);
    samples.push_back(msSince(t0) * 1000);
    state.SetIterationTime(samples.back() / 1e6);
  }
  state.counters["median_us"] = median(samples);
  d.signal(15);
  d.waitExit();
}
BENCHMARK(BM_WizardKeyToFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
