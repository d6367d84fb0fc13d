/*
 * Drives the text cursor's lit state from focus, mode, blink ticks and key presses. Each blink
 * restarts blink_, so only the newest tagged tick toggles the cursor.
 */
#include "ui/cursor.h"

#include "tea/msg.h"

namespace otx::ui {

tea::Cmd Cursor::focus() {
  focused_ = true;
  lit_ = mode_ != CursorMode::kHide;
  holdNextToggle_ = false;
  return blinkCmd();
}

void Cursor::blur() {
  focused_ = false;
  lit_ = false;
  holdNextToggle_ = false;
  blink_.stop();  // a tick still in flight no longer matches
}

tea::Cmd Cursor::setMode(CursorMode mode) {
  mode_ = mode;
  lit_ = focused_ && mode_ != CursorMode::kHide;
  return blinkCmd();
}

tea::Cmd Cursor::blinkCmd() {
  if (!focused_ || mode_ != CursorMode::kBlink) {
    blink_.stop();
    return {};
  }
  // Scheduling replaces the chain, so a tick already in flight stops matching.
  return blink_.schedule(interval_, [](tea::TickTag tag, auto) { return CursorBlinkMsg{tag}; });
}

tea::Cmd Cursor::update(const tea::Msg& msg) {
  if (const auto* b = std::any_cast<CursorBlinkMsg>(&msg)) {
    // A tick that is stale, or arrives after a blur or a mode change, is dropped without
    // rescheduling. This ends that chain.
    if (!blink_.current(b->tag) || !focused_ || mode_ != CursorMode::kBlink) return {};
    if (holdNextToggle_) {
      holdNextToggle_ = false;
    } else {
      lit_ = !lit_;
    }
    return blinkCmd();
  }
  if (std::any_cast<tea::KeyMsg>(&msg) != nullptr && focused_ && mode_ == CursorMode::kBlink) {
    lit_ = true;
    // Setting the flag instead of scheduling keeps one tick in flight; the next tick only clears
    // it.
    holdNextToggle_ = true;
  }
  return {};
}

std::string Cursor::view() const {
  if (!lit()) return textStyle_.render(char_);
  return style_.reverse().render(char_);
}

}  // namespace otx::ui
