#include "ui/cursor.h"

#include <atomic>

#include "tea/msg.h"

namespace otx::ui {
namespace {
std::atomic<int> gNextCursorId{1};
}  // namespace

Cursor::Cursor() : id_(gNextCursorId++) {}

tea::Cmd Cursor::focus() {
  focused_ = true;
  lit_ = mode_ != CursorMode::Hide;
  holdNextToggle_ = false;
  return blinkCmd();
}

void Cursor::blur() {
  focused_ = false;
  lit_ = false;
  holdNextToggle_ = false;
  ++tag_;  // a tick still in flight no longer matches
}

tea::Cmd Cursor::setMode(CursorMode mode) {
  mode_ = mode;
  lit_ = focused_ && mode_ != CursorMode::Hide;
  return blinkCmd();
}

tea::Cmd Cursor::blinkCmd() {
  ++tag_;
  if (!focused_ || mode_ != CursorMode::Blink) return {};
  const CursorBlinkMsg msg{id_, tag_};
  return tea::Tick(interval_, [msg](std::chrono::steady_clock::time_point) -> tea::Msg { return msg; });
}

tea::Cmd Cursor::update(const tea::Msg& msg) {
  if (const auto* b = std::any_cast<CursorBlinkMsg>(&msg)) {
    if (b->id != id_ || b->tag != tag_ || !focused_ || mode_ != CursorMode::Blink) return {};
    if (holdNextToggle_) {
      holdNextToggle_ = false;
    } else {
      lit_ = !lit_;
    }
    return blinkCmd();
  }
  if (std::any_cast<tea::KeyMsg>(&msg) != nullptr && focused_ && mode_ == CursorMode::Blink) {
    lit_ = true;
    holdNextToggle_ = true;
  }
  return {};
}

std::string Cursor::view() const {
  if (!lit()) return textStyle_.render(char_);
  return style_.reverse().render(char_);
}

}  // namespace otx::ui
