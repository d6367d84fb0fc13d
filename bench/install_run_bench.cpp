// The install run screen against the runner stand-in printing OTX_BENCH_LINES
// lines (default 100,000) as fast as it can: every line goes through the
// real runner pipes, the rendezvous queue, the screen's one-line-per-turn
// pump, the log file (opened and closed per line) and the milestone rows,
// while a frame is drawn whenever 1/60 s has passed, on the same thread, as
// the program's renderer does. Reported: lines per second, frames drawn and
// the slowest frame, and that the log holds every line in order. Two runs:
// ordinary lines, and every line a milestone (the rows rebuilt each frame).
//
// Paths: OTX_SOURCE_DIR for tools/sarvik-sim (default: two levels above the
// build folder). Run through bench/install_run.sh to see the peak memory.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runner/exec_sarvik.h"
#include "tea/cmd.h"
#include "wizard/messages.h"
#include "wizard/run/plan_run_screen.h"
#include "wizard/run_log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace otx;
using namespace otx::wizard;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string sourceDir() {
  if (const char* d = std::getenv("OTX_SOURCE_DIR")) return d;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path().parent_path().string();
}

struct Outcome {
  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg&) { return tea::stay(); }
  std::string view() const { return "done"; }
};

RunSetup benchSetup() {
  RunSetup setup;
  setup.title = "Install - Review and install";
  setup.activity = " Installing Quarion... ";
  setup.plan = "qxadm::install";
  setup.keys = {"primary_host", "config"};
  setup.runForm = [](const Values&) { return std::string(R"({"primary_host":"qx1.example.com"})"); };
  setup.success = [](const RunOutcome&) { return tea::Model(Outcome{}); };
  setup.failure = setup.success;
  return setup;
}

RunHooks benchHooks(const runner::ExecSarvikHooks& launch) {
  RunHooks h;
  h.exec = [launch](const std::vector<std::string>& args) { return runner::execSarvikCommand(args, launch); };
  h.prepareInventory = [](std::string_view) -> Status { return {}; };
  h.lockFolder = []() -> Status { return {}; };
  h.paramsFilter = [](const Values& v) { return v; };
  h.saveRecord = [](const Values&, const std::string&, const std::string&) -> Status { return {}; };
  h.now = [] { return std::chrono::system_clock::now(); };
  h.openLog = [](const std::string& file) { return openRunLog(file); };
  // Records are not what is measured: none is written.
  h.writeRecordAhead = [](const Values&, const std::string& name) -> Result<std::string> { return name; };
  h.completeRecord = [](const std::string& path, bool, const std::string&) -> Result<std::string> { return path; };
  h.writeFailureRecord = [](const Values&, const std::string& name) -> Result<std::string> { return name; };
  h.discardRecord = [](const std::string&) -> Status { return {}; };
  return h;
}

// Runs commands on this thread until the screen gives way; ticks are left
// out (the spinner's beat is not what is measured), frames are drawn every
// 1/60 s.
struct Drive {
  int frames = 0;
  double slowestFrameMs = 0;

  void run(PlanRunScreen& screen, tea::Cmd first, Values data) {
    std::deque<tea::Cmd> work{std::move(first), receiveDataCmd(std::move(data))};
    bool replaced = false;
    auto lastFrame = Clock::now();
    auto deliver = [&](tea::Msg msg) {
      if (!msg.has_value()) return;
      if (auto* b = std::any_cast<tea::BatchMsg>(&msg)) {
        for (auto& c : b->cmds) work.push_back(c);
        return;
      }
      if (auto* s = std::any_cast<tea::SequenceMsg>(&msg)) {
        for (auto& c : s->cmds) work.push_back(c);
        return;
      }
      tea::Next next = screen.update(msg);
      if (next.replacement) replaced = true;
      if (next.cmd) work.push_back(std::move(next.cmd));
    };
    while (!work.empty() && !replaced) {
      tea::Cmd cmd = std::move(work.front());
      work.pop_front();
      if (!cmd || tea::asTick(cmd)) continue;
      deliver(cmd());
      if (Clock::now() - lastFrame >= std::chrono::microseconds(16667)) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(screen.view());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        slowestFrameMs = std::max(slowestFrameMs, ms);
        ++frames;
        lastFrame = Clock::now();
      }
    }
  }
};

void BM_InstallRunScreen(benchmark::State& state, const char* lineText) {
  const long lines = envNumber("OTX_BENCH_LINES", 100000);
  const fs::path dir = fs::temp_directory_path() / ("otx-install-run-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir / ".SProject");
  std::ofstream(dir / ".SProject" / "VERSION") << "1\n";
  std::ofstream(dir / "scenario.json")
      << R"({"plans": {"qxadm::install": {"lines": [], "repeat": {"count": )" << lines << R"(, "text": ")"
      << lineText << R"( {n}"}, "exit_code": 0}}})";
  const runner::ExecSarvikHooks launch{
      .program = [] { return sourceDir() + "/tools/sarvik-sim/sarvik"; },
      .workdir = [dir]() -> Result<std::string> { return (dir / ".SProject").string(); },
  };
  setenv("SARVIK_SIM_SCENARIO", (dir / "scenario.json").c_str(), 1);
  const std::string logFile = (dir / "OTXLog_bench.log").string();

  Drive drive;
  double seconds = 0;
  for (auto _ : state) {
    fs::remove(logFile);
    PlanRunScreen screen(benchSetup(), benchHooks(launch));
    const auto start = Clock::now();
    drive.run(screen, screen.init(),
              {{"primary_host", std::string("qx1.example.com")}, {"config", StringMap{{"OTXLog", logFile}}}});
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  // Every line in the log, in order.
  std::ifstream in(logFile);
  long n = 0;
  bool ordered = true;
  for (std::string line; std::getline(in, line);) {
    ++n;
    ordered = ordered && line.ends_with(" " + std::to_string(n));
  }
  state.counters["lines/s"] = static_cast<double>(lines) * state.iterations() / seconds;
  state.counters["logged"] = static_cast<double>(n);
  state.counters["in_order"] = ordered ? 1 : 0;
  state.counters["frames"] = drive.frames;
  state.counters["slowest_frame_ms"] = drive.slowestFrameMs;
  fs::remove_all(dir);
  if (n != lines || !ordered) state.SkipWithError("the log does not hold every line in order");
}

BENCHMARK_CAPTURE(BM_InstallRunScreen, ordinary_lines, "  qxadm::install: task on qx1.example.com line")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_InstallRunScreen, every_line_a_milestone, "Finished task")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
