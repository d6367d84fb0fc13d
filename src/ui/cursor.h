#pragma once
// The text cursor of the text input and the text area: a cell drawn in
// reverse video that blinks while its field has the focus.
//
// Blink ticks are tagged ticks (tea/tick_chain.h): only the latest tick of
// this cursor toggles it, so a restarted chain, a blurred field, another
// field's ticks or an earlier visit of a copied screen never double the rate.
// Typing keeps the cursor lit: a key press skips the next toggle instead of
// starting another chain, so at most one tick per cursor is in flight.

#include <chrono>
#include <string>

#include "tea/cmd.h"
#include "tea/tick_chain.h"
#include "ui/style.h"

namespace otx::ui {

enum class CursorMode {
  kBlink,   // lit while typing, blinking when idle
  kStatic,  // always lit while focused
  kHide,    // never drawn
};

struct CursorBlinkMsg {
  tea::TickTag tag = 0;
};

class Cursor {
 public:
  // Focusing lights the cursor and, in blink mode, returns the command that
  // starts blinking. Blurring hides it and ends the blinking.
  tea::Cmd focus();
  void blur();
  bool focused() const { return focused_; }

  CursorMode mode() const { return mode_; }
  // Returns the blink command when the new mode blinks on a focused cursor.
  tea::Cmd setMode(CursorMode mode);

  // A command delivering the next blink after one interval; starts a new
  // chain (any tick in flight becomes stale). None unless focused and blinking.
  tea::Cmd blinkCmd();

  // Blink ticks toggle; key presses keep the cursor lit.
  tea::Cmd update(const tea::Msg& msg);

  std::chrono::steady_clock::duration interval() const { return interval_; }
  void setInterval(std::chrono::steady_clock::duration d) { interval_ = d; }

  // The text under the cursor (one character; a blank at the end of a line).
  void setChar(std::string ch) { char_ = std::move(ch); }
  const std::string& character() const { return char_; }
  // Style of the lit cell (drawn reversed) and of the character when unlit.
  void setStyle(Style style) { style_ = std::move(style); }
  void setTextStyle(Style style) { textStyle_ = std::move(style); }

  // True when the cursor cell is drawn lit right now.
  bool lit() const { return focused_ && mode_ != CursorMode::kHide && lit_; }
  std::string view() const;

 private:
  tea::TickChain blink_;
  bool focused_ = false;
  bool lit_ = false;
  bool holdNextToggle_ = false;
  CursorMode mode_ = CursorMode::kBlink;
  std::chrono::steady_clock::duration interval_ = std::chrono::milliseconds(530);
  std::string char_ = " ";
  Style style_;
  Style textStyle_;
};

}  // namespace otx::ui
