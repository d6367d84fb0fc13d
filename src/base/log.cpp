#include "base/log.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "base/buffered_file_sink.h"

namespace otx::log {
namespace {

constexpr const char* kStandardPattern = "%Y-%m-%dT%H:%M:%S%z [%l] %v";
constexpr const char* kFilePattern = "%Y-%m-%dT%H:%M:%S%z %v";
constexpr const char* kPlainPattern = "%v";

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> dist;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> testOutput;
  const char* consolePattern = kStandardPattern;  // layout of the console output in use
  bool toConsole = true;                          // false while logging to a file
  std::vector<std::function<void()>> fatalHooks;
};

// Never destroyed: threads of a run (a runner's waiter, say) may still log
// while the program's static objects are being torn down.
State& state() {
  static auto* s = new State;
  return *s;
}

// Creates the process-wide logger on first use and makes it spdlog's
// default, so spdlog::info() and friends reach it. Caller holds the mutex.
void ensureLogger(State& s) {
  if (s.logger) return;
  s.dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
  s.logger = std::make_shared<spdlog::logger>("otx", s.dist);
  // Every entry reaches its output at once: a fatal exit, a crash or a
  // reader of the log file must never miss lines still held in a buffer.
  s.logger->flush_on(spdlog::level::trace);
  spdlog::set_default_logger(s.logger);
}

std::shared_ptr<spdlog::sinks::sink> consoleSink(State& s) {
  if (s.testOutput) return s.testOutput;
  // Flushed after every entry (flush_on below) except inside an OutputBatch.
  return std::make_shared<BufferedFileSink>(stdout);
}

// Formats entries and hands them to the caller's writer whole entries at a
// time, so entries of several writers appending to one file stay whole.
// Outside an OutputBatch every entry is flushed at once; inside one, entries
// gather up to kHeld bytes and go out in one write.
class WriterSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit WriterSink(FileWriter write) : write_(std::move(write)) {}
  // A sink replaced inside a batch still writes what it holds.
  ~WriterSink() override { flush_(); }
  WriterSink(const WriterSink&) = delete;
  WriterSink& operator=(const WriterSink&) = delete;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    held_.append(formatted.data(), formatted.size());
    if (held_.size() >= kHeld) flush_();
  }
  void flush_() override {
    if (held_.empty()) return;
    (void)write_(held_);
    held_.clear();
  }

 private:
  static constexpr std::size_t kHeld = 64 * 1024;
  FileWriter write_;
  std::string held_;
};

void route(State& s, std::shared_ptr<spdlog::sinks::sink> sink, const char* pattern) {
  sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
      pattern, spdlog::pattern_time_type::local, std::string("\n")));
  sink->set_level(spdlog::level::trace);
  s.dist->set_sinks({std::move(sink)});
}

void useConsole(const char* pattern, spdlog::level::level_enum threshold) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  route(s, consoleSink(s), pattern);
  s.consolePattern = pattern;
  s.toConsole = true;
  s.logger->set_level(threshold);
}

}  // namespace

void initStartup() {
  useConsole(kStandardPattern, spdlog::level::warn);
  spdlog::debug("logging initialized.");
}

void usePlain(spdlog::level::level_enum threshold) { useConsole(kPlainPattern, threshold); }

void useStandard(spdlog::level::level_enum threshold) { useConsole(kStandardPattern, threshold); }

void useFile(FileWriter write) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  route(s, std::make_shared<WriterSink>(std::move(write)), kFilePattern);
  s.toConsole = false;
}

void setLevel(spdlog::level::level_enum threshold) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  s.logger->set_level(threshold);
}

bool toConsole() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.toConsole && !s.testOutput;
}

bool isDebug() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  return s.logger->level() == spdlog::level::debug;
}

void addFatalHook(std::function<void()> hook) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fatalHooks.push_back(std::move(hook));
}

void fatal(std::string_view message) {
  static std::atomic<bool> running{false};
  State& s = state();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(s.mutex);
    ensureLogger(s);
    // Only the first fatal runs the hooks; one that a hook triggers just exits.
    if (!running.exchange(true)) hooks = s.fatalHooks;
  }
  // The hooks run first so that a terminal in full-screen mode is restored
  // before the message is written and the message stays readable.
  for (auto& hook : hooks) {
    if (hook) hook();
  }
  s.logger->critical("{}", message);
  s.logger->flush();
  std::exit(1);
}

OutputBatch::OutputBatch() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  s.logger->flush_on(spdlog::level::warn);
}

OutputBatch::~OutputBatch() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.logger->flush_on(spdlog::level::trace);
  s.logger->flush();
}

void OutputBatch::flush() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.logger->flush();
}

void setOutputForTests(std::shared_ptr<spdlog::sinks::sink> sink) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensureLogger(s);
  s.testOutput = std::move(sink);
  // Take effect at once, so a test's sink is never used after it is gone.
  if (s.toConsole) route(s, consoleSink(s), s.consolePattern);
}

}  // namespace otx::log
