#pragma once
// The one process-wide logger. Everyone logs with spdlog::debug/info/warn/
// error directly; this file only decides where entries go and how they look.
// Output is switched at run time through a distributing sink, so loggers
// obtained earlier keep working after a switch.

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace otx::log {

// Standard output, standard layout with full timestamps, threshold warning.
// Logs "logging initialized." at debug.
void initStartup();

// Standard output; every entry is just its message and a newline.
void usePlain(spdlog::level::level_enum threshold);

// Standard output; "2025-01-31T14:05:09+01:00 [info] message".
void useStandard(spdlog::level::level_enum threshold);

// Appends one formatted entry to an open file; false when the write failed.
using FileWriter = std::function<bool(std::string_view)>;

// Sends every entry to `write` instead of the console, layout
// "<RFC 3339 time> <message>". The caller opens the file: this library makes
// no operating-system calls, and the log's name is predictable, so it must be
// opened without following links (platform::openForAppend).
void useFile(FileWriter write);

void setLevel(spdlog::level::level_enum threshold);

// True when the threshold is exactly debug.
bool isDebug();

// True while entries go to standard output (not to a file or a test's sink).
bool toConsole();

// Hooks run by fatal() before the process exits (e.g. terminal restore).
void addFatalHook(std::function<void()> hook);

// Logs at critical, runs the hooks, flushes and exits with status 1.
[[noreturn]] void fatal(std::string_view message);

// Holds output back while entries come in a burst (the runner's output lines):
// entries below warning level reach the console or file in blocks, when
// flush() is called, when 64 KB have gathered and when the batch ends, instead
// of one write each. A warning or error is written at once, with everything
// held before it. Entries keep their order and layout. One batch at a time,
// on one thread; fatal() still writes everything before the process ends.
class OutputBatch {
 public:
  OutputBatch();
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // Writes what is held.
  void flush();
};

// Replaces the console output target, at once and for the layouts chosen later
// (usePlain/useStandard format into this sink; useFile still writes its file).
// Pass nullptr to return to standard output.
void setOutputForTests(std::shared_ptr<spdlog::sinks::sink> sink);

}  // namespace otx::log
