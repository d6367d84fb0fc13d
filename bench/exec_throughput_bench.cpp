// Throughput of a plan action consuming the runner's output: a stand-in runner
// prints OTX_BENCH_LINES lines (default 1,000,000) of 80 bytes; every line goes
// through the two stream readers, the rendezvous queue and the logger into
// OTX_BENCH_LOG (default /dev/null). Run it through bench/exec_throughput.sh to
// see the peak memory as well.

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/log.h"
#include "runner/exec_sarvik.h"
#include "runner/plan_action.h"

namespace {

namespace fs = std::filesystem;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v ? std::strtol(v, nullptr, 10) : fallback;
}

void BM_PlanActionConsumesRunnerOutput(benchmark::State& state) {
  const long lines = envNumber("OTX_BENCH_LINES", 1000000);
  const char* logPath = std::getenv("OTX_BENCH_LOG") ? std::getenv("OTX_BENCH_LOG") : "/dev/null";

  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("otx-exec-bench-" + std::to_string(rd()));
  fs::create_directories(dir);
  const fs::path runner = dir / "sarvik";
  const std::string line(80, 'x');
  std::ofstream(runner) << "#!/bin/sh\nyes '" << line << "' | head -n " << lines << "\n";
  fs::permissions(runner, fs::perms::owner_all);

  const otx::runner::ExecSarvikHooks launch{
      .program = [runner] { return runner.string(); },
      .workdir = [dir]() -> otx::Result<std::string> { return dir.string(); },
  };
  const otx::runner::PlanActionHooks hooks{
      .exec = [launch](const std::vector<std::string>& args) { return otx::runner::execSarvikCommand(args, launch); },
      .prepareInventory = [](std::string_view) -> otx::Status { return {}; },
  };
  otx::log::setOutputForTests(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logPath));
  otx::log::usePlain(spdlog::level::info);

  for (auto _ : state) {
    auto result = otx::runner::runQxadmAction("install", R"({"primary_host":"bench"})", {}, hooks);
    if (!result) state.SkipWithError(result.error().message().c_str());
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = static_cast<double>(lines);

  otx::log::setOutputForTests(nullptr);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

BENCHMARK(BM_PlanActionConsumesRunnerOutput)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
