#pragma once
// An animated progress bar. Setting a fraction starts frames that move the
// shown fraction towards it on a spring (see progress_spring.h), so the bar
// glides and settles instead of jumping. The bar is a solid colour or a
// gradient between two hex colours, with the percentage after it.
//
// Frame messages carry the bar's id and a sequence number; only the latest
// frame of this bar moves it, so a new target never doubles the frame rate
// and several bars can animate at once. Frames stop once the bar has settled.

#include <string>

#include "tea/cmd.h"
#include "tea/tick_chain.h"
#include "ui/progress_spring.h"
#include "ui/style.h"

namespace otx::ui {

struct ProgressFrameMsg {
  tea::TickTag tag = 0;
};

class Progress {
 public:
  Progress();

  // --- the target and the animation ---
  // The fraction the bar moves to (0 to 1).
  double percent() const { return target_; }
  // Moves the target (clamped to 0..1); returns the command for the next frame.
  tea::Cmd setPercent(double fraction);
  tea::Cmd incrPercent(double delta) { return setPercent(target_ + delta); }
  tea::Cmd decrPercent(double delta) { return setPercent(target_ - delta); }
  // The fraction drawn now and the speed it changes at (fractions a second).
  double shown() const { return motion_.position; }
  double velocity() const { return motion_.velocity; }
  // False once the shown fraction is within 0.001 of the target and moving
  // slower than 0.01 a second (either way).
  bool isAnimating() const;
  // Advances on this bar's latest frame.
  tea::Cmd update(const tea::Msg& msg);
  tea::Cmd init() { return {}; }

  // frequency: angular frequency of the spring; damping: 1 glides in without
  // overshoot, below 1 overshoots and settles.
  void setSpring(double frequency, double damping);
  const Spring& spring() const { return spring_; }

  // --- drawing ---
  // The bar at the shown fraction.
  std::string view() const { return viewAs(shown()); }
  // The bar at `fraction`, whatever is animating.
  std::string viewAs(double fraction) const;

  // Whole width in cells, the percentage text included.
  int width() const { return width_; }
  void setWidth(int cells) { width_ = cells < 0 ? 0 : cells; }
  void setShowPercentage(bool on) { showPercentage_ = on; }
  bool showPercentage() const { return showPercentage_; }
  void setPercentageStyle(Style s) { percentageStyle_ = std::move(s); }

  // One colour for the filled part.
  void setSolidFill(Color c);
  // A gradient from `from` to `to` (24-bit colours; an adaptive one uses the
  // side of the terminal's background). Unscaled, the gradient spans
  // the whole bar and the filled part shows its first colours; scaled, it
  // spans the filled part whatever its size.
  void setGradient(Color from, Color to, bool scaled = false);
  void setEmptyColor(Color c) { emptyColor_ = c; }
  void setFullChar(std::string ch) { fullChar_ = std::move(ch); }
  void setEmptyChar(std::string ch) { emptyChar_ = std::move(ch); }

  // Frames a second while animating.
  static constexpr double kFps = 60;

 private:
  tea::Cmd nextFrame();
  std::string percentageText(double fraction) const;

  tea::TickChain frames_;
  double target_ = 0;
  Spring::State motion_;
  Spring spring_;

  int width_ = 40;
  bool showPercentage_ = true;
  Style percentageStyle_;
  std::string fullChar_ = "█";
  std::string emptyChar_ = "░";
  Color fullColor_;
  Color emptyColor_;
  bool gradient_ = false;
  bool scaled_ = false;
  Color gradientFrom_;
  Color gradientTo_;
};

}  // namespace otx::ui
