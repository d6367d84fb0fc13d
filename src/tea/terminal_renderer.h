#pragma once
// The terminal renderer: compares each view with what is on screen and writes
// only the lines that changed, in one write. Lines are cut to the terminal's
// width (so the terminal never wraps them) and a view taller than the
// terminal shows its last lines. A resize redraws every line in place without
// clearing first, so nothing flickers; clear() wipes the screen before the
// next frame.
//
// Full-screen mode addresses lines absolutely on the alternate screen; inline
// mode draws below the cursor and moves relative to the frame's first line.
// After a resize, inline mode cannot trust relative moves: a reflowing
// terminal (tmux) pushes lines into its scrollback on a shrink and pulls them
// back on a grow, so the frame's old lines may sit anywhere above the cursor.
// It then clears the screen and draws from its top-left corner, the one
// position every terminal keeps through a reflow.

#include <string>
#include <vector>

#include "tea/renderer.h"

namespace otx::tea {

class TerminalRenderer final : public Renderer {
 public:
  TerminalRenderer(OutputSink sink, bool altScreen);

  void render(const std::string& view) override;
  void resize(int width, int height) override;
  void clear() override;
  void stop() override;
  void repaint() override;

 private:
  void moveToTop(std::string& out) const;

  OutputSink sink_;
  bool alt_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::string> shown_;  // the source lines on screen, as given
  bool full_ = true;                // next frame redraws every line
  bool clear_ = false;              // next frame clears first
  bool reflowed_ = false;           // inline: next frame starts from the top-left corner
  bool stopped_ = false;
};

}  // namespace otx::tea
