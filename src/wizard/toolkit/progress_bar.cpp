#include "wizard/toolkit/progress_bar.h"

#include <algorithm>

namespace otx::wizard {
namespace {

int orDefault(int value, int fallback) { return value > 0 ? value : fallback; }

}  // namespace

ProgressBar::ProgressBar(int progressWidth, int maxWidth, int padding)
    : maxWidth_(orDefault(maxWidth, kDefaultMaxWidth)), padding_(orDefault(padding, kDefaultPadding)) {
  // An unset colour draws in the terminal's default foreground: the text
  // colour the operator chose, whatever the background.
  bar_.setSolidFill(ui::Color{});
  bar_.setWidth(orDefault(progressWidth, kDefaultWidth));
}

int ProgressBar::totalProgressFor(const Values& values) {
  int total = 43;
  if (values.contains(kPrimaryPostgresqlHostKey)) total += 7;
  if (values.contains(kReplicaHostKey)) total += 8;
  if (values.contains(kReplicaPostgresqlHostKey)) total += 9;
  if (auto compilers = readStrings(values, kCompilerHostsKey)) total += 8 * static_cast<int>(compilers->size());
  return total;
}

void ProgressBar::calculateTotalProgress(const Values& values) { total_ = totalProgressFor(values); }

ProgressBar& ProgressBar::bumpProgress() {
  if (total_ > 0 && current_ < total_) ++current_;
  return *this;
}

// A target already set needs no new frames: the beat calls this several
// times a second and the bar only moves when a step was reached.
tea::Cmd ProgressBar::tick() {
  if (total_ <= 0 || current_ >= total_) return {};
  const double target = static_cast<double>(current_) / total_;
  if (target == bar_.percent() && !bar_.isAnimating()) return {};
  return bar_.setPercent(target);
}

tea::Cmd ProgressBar::resetProgress() {
  total_ = 0;
  current_ = 0;
  return bar_.setPercent(0);
}

void ProgressBar::fitTo(int columns) { bar_.setWidth(std::clamp(columns - 2 * padding_, 0, maxWidth_)); }

}  // namespace otx::wizard
