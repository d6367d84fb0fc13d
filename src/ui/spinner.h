#pragma once
// An activity indicator: a list of frames shown in turn at a fixed rate.
//
// Ticks are tagged ticks (tea/tick_chain.h): only the latest tick of this
// spinner advances it; a tick of another spinner or an older tick (a chain
// started twice, a tick from an earlier visit of a copied screen) is ignored,
// so at most one chain of ticks drives a spinner and several share a screen.

#include <chrono>
#include <string>
#include <vector>

#include "tea/cmd.h"
#include "tea/tick_chain.h"
#include "ui/style.h"

namespace otx::ui {

struct SpinnerTickMsg {
  tea::TickTag tag = 0;
  std::chrono::steady_clock::time_point time;
};

struct SpinnerFrames {
  std::vector<std::string> frames;
  double fps = 10;
};

// Ready-made frame sets.
namespace spinners {
SpinnerFrames line();     // | / - \ .
SpinnerFrames dots();     // a braille dot running round
SpinnerFrames points();   // ∙∙∙ ●∙∙ ∙●∙ ∙∙● at 7 a second
SpinnerFrames pulse();    // a growing and shrinking block
}  // namespace spinners

class Spinner {
 public:
  explicit Spinner(SpinnerFrames frames = spinners::line());

  const SpinnerFrames& frames() const { return frames_; }
  // Replaces the frames and rate and starts again at the first frame.
  void setFrames(SpinnerFrames frames);
  void setStyle(Style style) { style_ = std::move(style); }

  // Starts the animation: the returned command delivers the next tick after
  // one frame interval; a tick of an earlier start becomes stale. No command
  // when there is nothing to animate.
  tea::Cmd init() { return tick(); }
  tea::Cmd tick();

  // Advances on this spinner's current tick and schedules the next one.
  tea::Cmd update(const tea::Msg& msg);

  // The current frame, styled.
  std::string view() const;
  std::size_t frameIndex() const { return frame_; }

 private:
  std::chrono::steady_clock::duration interval() const;

  SpinnerFrames frames_;
  Style style_;
  tea::TickChain ticks_;
  std::size_t frame_ = 0;
};

}  // namespace otx::ui
