#pragma once
// End-to-end driver: runs a program in a pseudo-terminal of a chosen size,
// keeps an in-memory terminal (libvterm) up to date with what it draws, types
// keys into it, and reads the screen's text and colours as a person would.
// Colour queries are answered as a dark terminal would unless told otherwise.
//
//   PtyDriver d({.argv = {bin, "wizard"}, .cols = 100, .rows = 30});
//   ASSERT_TRUE(d.waitFor("Install or upgrade"));
//   d.press("down"); d.press("enter");
//   d.type("host1.example.com");
//   EXPECT_EQ(d.waitExit(), 0);

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vt_screen.h"

namespace otx::testing {

class PtyDriver {
 public:
  struct Options {
    std::vector<std::string> argv;
    int cols = 100;
    int rows = 30;
    std::vector<std::pair<std::string, std::string>> env;  // empty value: unset
    std::string workdir;
    // What the terminal answers to colour queries; nullopt: no answer.
    std::optional<CellRgb> background = CellRgb{0, 0, 0};
    std::optional<CellRgb> foreground = CellRgb{255, 255, 255};
  };

  // Starts the program; a failure to start fails the current test.
  explicit PtyDriver(Options options);
  ~PtyDriver();  // kills the program if it still runs
  PtyDriver(const PtyDriver&) = delete;
  PtyDriver& operator=(const PtyDriver&) = delete;

  // Bytes as a terminal sends them.
  void send(std::string_view bytes);
  // A key by the name screens use ("enter", "ctrl+b", "up", "alt+x", "esc",
  // "a"); "esc" waits out the runtime's ESC timeout so that the next key is
  // not read as alt+key.
  void press(std::string_view keyName);
  void type(std::string_view text);
  void paste(std::string_view text);

  // How long a wait lasts unless told: generous, so that a loaded machine
  // running the sanitizer build is slow, never wrong; a passing test waits
  // only as long as the program takes.
  static constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);

  // Reads the program's output until the screen contains `text`; false on timeout.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = kPatience);
  bool waitUntil(const std::function<bool(const VtScreen&)>& ready, std::chrono::milliseconds timeout = kPatience);
  // Reads output for `d` (to let a screen settle when nothing specific is awaited).
  void pump(std::chrono::milliseconds d);

  const VtScreen& screen() const { return screen_; }
  std::string screenText() const { return screen_.text(); }
  // Everything the program wrote so far, raw.
  const std::string& output() const { return output_; }

  void resize(int cols, int rows);
  void signal(int signo);
  int pid() const { return pid_; }

  // Reads until the program closed the terminal, then collects its status
  // (exit code, or 128 + signal). nullopt on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout = kPatience);
  // Collects the exit status without reading the terminal meanwhile (the
  // program must end although nobody reads what it writes).
  std::optional<int> waitExitUnread(std::chrono::milliseconds timeout);
  // Whether the terminal is back in the state a shell expects (echo, line
  // editing); meaningful while the terminal is still open.
  bool terminalCooked() const;
  // Whether every mode flag is as a fresh terminal had it before the program.
  bool modesAsBefore() const;

  // The bytes a key name is sent as.
  static std::string keyBytes(std::string_view keyName);

 private:
  // Reads what is there within `waitMs`; false once the terminal closed.
  bool readOnce(int waitMs);
  VtScreen screen_;
  std::string output_;
  int master_ = -1;
  int pid_ = -1;
  bool closed_ = false;
  std::optional<int> status_;
};

}  // namespace otx::testing
