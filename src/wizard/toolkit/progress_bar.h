#pragma once
// The progress bar of the screens that run long jobs (the runner
// installation, the install, the conversion, the upgrade): the toolkit's
// animated bar with sizing rules and a step counter.
//
// The shown fraction follows the counter: a run calls bumpProgress() for each
// step it reports and tick() on its animation beat. tick() moves the bar only
// while steps remain, so it never shows more than (total - 1) / total: a run
// that reports every step still stops short of a full bar until its screen
// decides what the end looks like.

#include <string>

#include "tea/cmd.h"
#include "tea/msg.h"
#include "ui/progress.h"
#include "wizard/data_store.h"

namespace otx::wizard {

class ProgressBar {
 public:
  static constexpr int kDefaultWidth = 50;
  static constexpr int kDefaultMaxWidth = 50;
  static constexpr int kDefaultPadding = 2;

  // Widths in columns, padding on each side; 0 (or less) picks the default.
  // The bar is drawn solid in the terminal's own text colour.
  explicit ProgressBar(int progressWidth = 0, int maxWidth = 0, int padding = 0);

  // The number of steps an install or upgrade run takes, from the values it
  // was started with: 43, plus 7 with a database host, 8 with a replica,
  // 9 with a database replica and 8 per compiler. A key counts by its
  // presence, whatever it holds.
  void calculateTotalProgress(const Values& values);
  static int totalProgressFor(const Values& values);
  // A run that knows its number of steps up front.
  void setTotalProgress(int total) { total_ = total; }

  // One more step reached, while steps remain (and there are any).
  ProgressBar& bumpProgress();
  // Moves the bar to current / total while steps remain; else no command.
  tea::Cmd tick();
  // Both counters to 0 and the bar back to empty.
  tea::Cmd resetProgress();

  tea::Cmd setPercent(double fraction) { return bar_.setPercent(fraction); }
  tea::Cmd incrPercent(double delta) { return bar_.incrPercent(delta); }
  tea::Cmd decrPercent(double delta) { return bar_.decrPercent(delta); }
  double percent() const { return bar_.percent(); }
  bool isAnimating() const { return bar_.isAnimating(); }
  // An animation frame of this bar; sizes and counters stay.
  tea::Cmd frameUpdate(const tea::Msg& msg) { return bar_.update(msg); }
  tea::Cmd update(const tea::Msg& msg) { return frameUpdate(msg); }
  tea::Cmd init() { return {}; }
  void setSpringOptions(double frequency, double damping) { bar_.setSpring(frequency, damping); }

  // The bar within `columns`: `columns` less the padding on both sides, at
  // most the maximum width, never below 0.
  void fitTo(int columns);
  // A terminal `width` columns wide: fitTo(width - 4).
  void onTerminalResize(int width) { fitTo(width - 4); }

  std::string view() const { return bar_.view(); }
  std::string viewAs(double fraction) const { return bar_.viewAs(fraction); }

  int width() const { return bar_.width(); }
  int maxWidth() const { return maxWidth_; }
  int padding() const { return padding_; }
  int totalProgress() const { return total_; }
  int currentProgress() const { return current_; }

 private:
  ui::Progress bar_;
  int maxWidth_;
  int padding_;
  int total_ = 0;
  int current_ = 0;
};

}  // namespace otx::wizard
