// Whole-program figures of the UI runtime in a pseudo-terminal, using
// tea_probe (and the widget gallery when it is built):
//  - key-to-screen latency: a key is typed and the screen shows its effect;
//  - CPU time and wake-ups of a full-screen spinner at seven frames a second
//    over 10 s, and of an idle screen (nothing animating);
//  - peak resident memory.
// Paths: OTX_BINARY_DIR (the build folder), else next to this binary's folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_driver.h"

namespace {

using namespace std::chrono_literals;
using otx::testing::PtyDriver;
using Clock = std::chrono::steady_clock;

std::string buildDir() {
  if (const char* d = std::getenv("OTX_BINARY_DIR")) return d;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

PtyDriver::Options run(std::vector<std::string> argv) {
  PtyDriver::Options o;
  o.argv = std::move(argv);
  o.cols = 100;
  o.rows = 30;
  return o;
}

// From /proc/<pid>: CPU seconds (user + system), voluntary context switches
// (each one a sleep and a wake), and peak resident set in KiB.
struct ProcStats {
  double cpuSeconds = 0;
  long wakes = 0;
  long peakKiB = 0;
};

ProcStats stats(int pid) {
  ProcStats s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(fields)), {});
  if (f.size() > 12) s.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
  // Wakes of every thread of the process, and its CPU time to the nanosecond
  // (schedstat; the clock ticks above count in 10 ms steps).
  std::error_code ec;
  double cpuNs = 0;
  bool haveSchedstat = false;
  for (auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream sched(t.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) {
      cpuNs += ns;
      haveSchedstat = true;
    }
    std::ifstream st(t.path() / "status");
    for (std::string line; std::getline(st, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) s.wakes += std::stol(line.substr(24));
    }
  }
  if (haveSchedstat) s.cpuSeconds = cpuNs / 1e9;
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(st, line);) {
    if (line.starts_with("VmHWM:")) s.peakKiB = std::stol(line.substr(6));
  }
  return s;
}

void BM_KeyToScreenLatency(benchmark::State& state) {
  PtyDriver d(run({buildDir() + "/tests/tea_probe"}));
  if (!d.waitFor("probe 100x30")) {
    state.SkipWithError("tea_probe did not start");
    return;
  }
  std::vector<double> samples;
  long n = 0;
  for (auto _ : state) {
    // Keys 10 ms apart, a fast typist's pace: well under the frame cap, so
    // what is measured is the path from key to screen, not the cap.
    d.pump(10ms);
    ++n;
    const std::string want = "keys: " + std::to_string(n);
    const auto t0 = Clock::now();
    d.type("a");
    d.waitFor(want, 2s);
    const auto dt = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    samples.push_back(dt);
    state.SetIterationTime(dt / 1e6);
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p90_us"] = samples[samples.size() * 9 / 10];
  d.type("q");
  d.waitExit();
}
BENCHMARK(BM_KeyToScreenLatency)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// CPU share and wakes over `seconds` of a program left alone.
void measureIdle(benchmark::State& state, std::vector<std::string> argv, std::string ready,
                 std::vector<std::string> keys = {}) {
  for (auto _ : state) {
    PtyDriver d(run(argv));
    if (!d.waitFor(ready, 10s)) {
      state.SkipWithError("program did not start");
      return;
    }
    for (const auto& k : keys) {
      d.press(k);
      d.pump(100ms);
    }
    d.pump(500ms);
    const auto before = stats(d.pid());
    const auto t0 = Clock::now();
    d.pump(10s);
    const auto after = stats(d.pid());
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    state.counters["wakes_per_s"] = static_cast<double>(after.wakes - before.wakes) / wall;
    state.counters["peak_rss_KiB"] = static_cast<double>(after.peakKiB);
    d.signal(15);
    d.waitExit();
  }
}

void BM_SpinnerIdleCpu(benchmark::State& state) {
  measureIdle(state, {buildDir() + "/tests/tea_probe", "--spinner"}, "ticks: 1");
}
BENCHMARK(BM_SpinnerIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StillScreenCpu(benchmark::State& state) {
  measureIdle(state, {buildDir() + "/tests/tea_probe"}, "probe 100x30");
}
BENCHMARK(BM_StillScreenCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The widget gallery, when it is built: its first section (still), and its
// spinner section (OTX_GALLERY_SPINNER_TABS presses of tab away, default 3).
std::string galleryPath() { return buildDir() + "/tools/ui-gallery/ui-gallery"; }

void BM_GalleryStill(benchmark::State& state) {
  if (!std::filesystem::exists(galleryPath())) {
    state.SkipWithError("ui-gallery not built");
    return;
  }
  measureIdle(state, {galleryPath()}, "Spinner");
}
BENCHMARK(BM_GalleryStill)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GallerySpinner(benchmark::State& state) {
  if (!std::filesystem::exists(galleryPath())) {
    state.SkipWithError("ui-gallery not built");
    return;
  }
  const char* env = std::getenv("OTX_GALLERY_SPINNER_TABS");
  const std::vector<std::string> tabs(static_cast<std::size_t>(env ? std::atoi(env) : 3), "tab");
  measureIdle(state, {galleryPath()}, "Spinner", tabs);
}
BENCHMARK(BM_GallerySpinner)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
