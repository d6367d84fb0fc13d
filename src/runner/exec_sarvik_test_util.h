#pragma once
// Helpers for the tests of runner runs: a temporary folder holding stand-in
// runner scripts, a capture of the process-wide log, a guard that restores the
// replaceable function values, and a drain of a run's queues.

#include <spdlog/sinks/base_sink.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "runner/exec_sarvik.h"
#include "runner/plan_action.h"

namespace otx::runner::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("otx-runner-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }

  // An executable /bin/sh script with `body`; returns its path.
  std::string script(const std::string& name, const std::string& body) const {
    fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

struct LogEntry {
  spdlog::level::level_enum level;
  std::string message;
};

// Records every entry of the process-wide logger at `threshold` and above.
class LogCapture {
 public:
  explicit LogCapture(spdlog::level::level_enum threshold = spdlog::level::info)
      : sink_(std::make_shared<Sink>()) {
    log::setOutputForTests(sink_);
    log::usePlain(threshold);
  }
  ~LogCapture() {
    log::setOutputForTests(nullptr);
    log::usePlain(spdlog::level::info);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const {
    std::lock_guard lock(sink_->entriesMutex);
    return sink_->entries;
  }
  std::vector<std::string> messages(spdlog::level::level_enum level) const {
    std::vector<std::string> out;
    for (auto& e : entries())
      if (e.level == level) out.push_back(e.message);
    return out;
  }
  bool anyContains(std::string_view text) const {
    for (auto& e : entries())
      if (e.message.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    std::mutex entriesMutex;
    std::vector<LogEntry> entries;
    void sink_it_(const spdlog::details::log_msg& msg) override {
      std::lock_guard lock(entriesMutex);
      entries.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
};

struct Drained {
  std::vector<std::string> lines;
  int status = 0;
  bool statusQueueClosed = false;
};

// Takes every line until the output queue closes, then the one status.
inline Drained drain(const SarvikRun& run) {
  Drained d;
  while (auto line = run.output->receive()) d.lines.push_back(std::move(*line));
  d.status = run.status->receive().value_or(-1000);
  d.statusQueueClosed = !run.status->receive().has_value();
  return d;
}

}  // namespace otx::runner::testing
