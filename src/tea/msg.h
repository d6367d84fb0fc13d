#pragma once
// Messages that flow into models. A Msg is any value; models test for the
// types they handle with std::any_cast<T>(&msg).

#include <any>
#include <string>

namespace otx::tea {

using Msg = std::any;

// A key press, or a bracketed paste. name() is the text screens compare:
// "enter", "tab", "shift+tab", "backspace", "delete", "esc", "up", "down",
// "left", "right", "home", "end", "pgup", "pgdown", "ctrl+a" ... "ctrl+z",
// "alt+x", or the typed character itself ("a", "é", " ").
struct KeyMsg {
  std::string key;     // the key name as above; for a paste, the pasted text
  bool paste = false;  // true for a bracketed paste
  const std::string& name() const { return key; }
};

// The terminal's size in cells. Sent once at start and on every change.
struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};

// Ends the program (see tea::quit()).
struct QuitMsg {};

// Clears the screen and redraws everything (see tea::clearScreen()).
struct ClearScreenMsg {};

// Suspends the process (see tea::suspend()).
struct SuspendMsg {};

// Delivered to the model after the process was resumed from a suspension.
struct ResumeMsg {};

}  // namespace otx::tea
